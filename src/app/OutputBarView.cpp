// Output-path texts, template previews and run buttons for a selection.
#include "app/OutputBarView.h"

#include "app/Workspace.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>

namespace tuk {

namespace {

// Distinct texts in the order first seen, compared exactly.
class DistinctTexts
{
public:
    // Keeps only the first occurrence of each text, in insertion order.
    void Add(const QString &text)
    {
        if (!m_seen.contains(text)) {
            m_seen.insert(text);
            m_values.append(text);
        }
    }
    const QStringList &Values() const { return m_values; }

private:
    QSet<QString> m_seen;
    QStringList m_values;
};

// Distinct previews of every job, in the order first seen. A large selection is split into
// chunks expanded on the worker threads (expansion only reads the tasks, which the interface
// thread does not change while it waits here).
QStringList DistinctPreviews(const JobList &jobs,
                             const std::function<QString(const MediaJob &)> &preview)
{
    // Up to 512 jobs are expanded on the calling thread. Beyond that, 1300 jobs become the ranges
    // [0,512), [512,1024) and [1024,1300). Each range is deduplicated on a worker thread, and
    // blockingMapped returns the parts in range order. Merging them with DistinctTexts therefore
    // keeps the overall first-seen order.
    constexpr qsizetype chunk = 512;
    const auto distinctOf = [&jobs, &preview](std::pair<qsizetype, qsizetype> range) {
        DistinctTexts texts;
        for (qsizetype i = range.first; i < range.second; ++i)
            texts.Add(preview(*jobs.at(i)));
        return texts.Values();
    };
    if (jobs.size() <= chunk)
        return distinctOf({0, jobs.size()});
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (qsizetype begin = 0; begin < jobs.size(); begin += chunk)
        ranges.append({begin, std::min(begin + chunk, jobs.size())});
    const QList<QStringList> parts
        = QtConcurrent::blockingMapped<QList<QStringList>>(ranges, distinctOf);
    DistinctTexts all;
    for (const QStringList &part : parts)
        for (const QString &text : part)
            all.Add(text);
    return all.Values();
}

} // namespace

QString PreviewPath(const MediaJob &job, const QString &pathTemplate,
                    const PathVariables &variables, const QDateTime &instant, PathStyle style,
                    const EncoderService::EncoderForecast &forecast)
{
    if (!job.Info())
        return QCoreApplication::translate("OutputBarView", "媒体尚未探测");
    // The options are copied so the given template replaces the task's own without changing the
    // task. The forecast then picks the encoder from these modified options.
    EncodeOptions options = job.Options();
    options.OutputTemplate = pathTemplate;
    try {
        return PathTemplates::Expand(*job.Info(), options, variables, instant,
                                     forecast.ExpectedEncoder(options), style);
    } catch (const TukError &error) {
        return error.message();
    }
}

PathPreview::PathPreview(JobList selection, std::optional<QString> pathTemplate,
                         PathVariables variables, QDateTime instant, PathStyle style,
                         EncoderService::EncoderForecast forecast)
    : m_selection(std::move(selection))
    , m_template(std::move(pathTemplate))
    , m_variables(std::move(variables))
    , m_instant(std::move(instant))
    , m_style(style)
    , m_forecast(forecast)
{
    // Tasks of different sources differ at once; look at a few before expanding them all.
    constexpr qsizetype probe = 64;
    // Previews up to 64 tasks. The first preview that differs sets the marker and returns, leaving
    // the tool tip unset so ToolTip computes it later.
    QString first;
    for (qsizetype i = 0; i < std::min(probe, m_selection.size()); ++i) {
        const QString preview = PreviewOf(*m_selection.at(i));
        if (first.isNull()) {
            first = preview;
        } else if (preview != first) {
            m_text = MultiplePathsMarker();
            return;
        }
    }
    // With 64 tasks or fewer the probe already saw every task. Larger selections whose first 64
    // agree are expanded in full. An empty selection gives empty text and an empty tool tip.
    const QStringList all = m_selection.size() <= probe
        ? (first.isNull() ? QStringList() : QStringList {first})
        : DistinctPreviews(m_selection, [this](const MediaJob &job) { return PreviewOf(job); });
    m_text = all.size() > 1 ? MultiplePathsMarker() : all.value(0);
    m_toolTip = all.join(u'\n');
}

QString PathPreview::PreviewOf(const MediaJob &job) const
{
    return PreviewPath(job, m_template ? *m_template : job.Options().OutputTemplate, m_variables,
                       m_instant, m_style, m_forecast);
}

const QString &PathPreview::ToolTip() const
{
    // Computed once, on first request, through the mutable member. It uses the stored selection,
    // template and instant, so it matches the text.
    if (!m_toolTip)
        m_toolTip = DistinctPreviews(m_selection, [this](const MediaJob &job) {
                        return PreviewOf(job);
                    }).join(u'\n');
    return *m_toolTip;
}

PathPreview ResolvedPreview(const JobList &selection, const PathVariables &variables,
                            const QDateTime &instant, PathStyle style,
                            const EncoderService::EncoderForecast &forecast)
{
    return PathPreview(selection, std::nullopt, variables, instant, style, forecast);
}

QList<TemplateChoiceView> TemplateChoices(const JobList &selection, const PathVariables &variables,
                                          const QDateTime &instant, PathStyle style,
                                          const EncoderService::EncoderForecast &forecast)
{
    QList<TemplateChoiceView> choices;
    if (selection.isEmpty())
        return choices;
    // One PathPreview per template, each probing the selection on its own.
    for (const QString &pathTemplate : PathTemplates::Choices(style))
        choices.append({pathTemplate,
                        PathPreview(selection, pathTemplate, variables, instant, style, forecast)});
    return choices;
}

int ResolvedPathWidth(int fieldWidth)
{
    // For example, 236 gives (236 − 36) × 0.46 = 92; fields of 36 or less give 0.
    return std::max(0, int((fieldWidth - 36) * 0.46));
}

PathFieldView DescribePathField(const JobList &selection, bool editable, PathStyle style)
{
    // Templates are compared after display normalization. With exactly one template it becomes the
    // text; two or more leave the text empty and show the marker as placeholder; an empty
    // selection shows "请选择任务".
    DistinctTexts templates;
    for (const JobPtr &job : selection)
        templates.Add(PathTemplates::NormalizeForDisplay(job->Options().OutputTemplate, style));
    PathFieldView view;
    const QStringList &values = templates.Values();
    if (values.size() == 1)
        view.Text = values.first();
    view.Placeholder = values.size() >= 2
        ? MultiplePathsMarker()
        : QCoreApplication::translate("OutputBarView", "请选择任务");
    view.Enabled = editable;
    return view;
}

RunButtonsView DescribeRunButtons(const RunState &state)
{
    RunButtonsView view;
    view.StopEnabled = state.Running;
    // Not running shows "开始编码", running and paused shows "继续", and running otherwise shows "暂停".
    // While running the button stays enabled to pause or resume.
    view.StartCaption = !state.Running ? QCoreApplication::translate("OutputBarView", "开始编码")
        : state.Paused                 ? QCoreApplication::translate("OutputBarView", "继续")
                                       : QCoreApplication::translate("OutputBarView", "暂停");
    view.StartEnabled = state.Running || state.AnyEligible;
    return view;
}

RunState RunStateOf(const Workspace &workspace)
{
    return {workspace.IsRunning(), workspace.IsPaused(), workspace.IsAdding(),
            workspace.AnyReady()};
}

OutputBarView DescribeOutputBar(const JobList &selection, bool editable, const RunState &run,
                                const PathVariables &variables, const QDateTime &instant,
                                PathStyle style)
{
    // The resolved preview here uses the default, empty encoder forecast.
    return {DescribePathField(selection, editable, style),
            ResolvedPreview(selection, variables, instant, style), DescribeRunButtons(run)};
}

} // namespace tuk
