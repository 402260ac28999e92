// Output-path texts, template previews and run buttons for a selection.
#include "app/OutputBarView.h"

#include "app/Workspace.h"
#include "platform/TukError.h"

#include <QSet>

#include <algorithm>

namespace tuk {

namespace {

// Distinct texts in the order first seen, compared exactly.
class DistinctTexts
{
public:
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

} // namespace

QString PreviewPath(const MediaJob &job, const QString &pathTemplate,
                    const PathVariables &variables, const QDateTime &instant, PathStyle style)
{
    if (!job.Info)
        return QStringLiteral("媒体尚未探测");
    EncodeOptions options = job.Options;
    options.OutputTemplate = pathTemplate;
    try {
        return PathTemplates::Expand(*job.Info, options, variables, instant, {}, style);
    } catch (const TukError &error) {
        return error.message();
    }
}

PathPreview::PathPreview(JobList selection, std::optional<QString> pathTemplate,
                         PathVariables variables, QDateTime instant, PathStyle style)
    : m_selection(std::move(selection))
    , m_template(std::move(pathTemplate))
    , m_variables(std::move(variables))
    , m_instant(std::move(instant))
    , m_style(style)
{
    QString first;
    for (const JobPtr &job : std::as_const(m_selection)) {
        const QString preview = PreviewOf(*job);
        if (first.isNull()) {
            first = preview;
        } else if (preview != first) {
            m_text = MultiplePathsMarker();
            return;
        }
    }
    m_text = first;
    // Every result was looked at: the tool tip is that one result.
    m_toolTip = first.isNull() ? QString() : first;
}

QString PathPreview::PreviewOf(const MediaJob &job) const
{
    return PreviewPath(job, m_template ? *m_template : job.Options.OutputTemplate, m_variables,
                       m_instant, m_style);
}

const QString &PathPreview::ToolTip() const
{
    if (!m_toolTip) {
        DistinctTexts previews;
        for (const JobPtr &job : m_selection)
            previews.Add(PreviewOf(*job));
        m_toolTip = previews.Values().join(u'\n');
    }
    return *m_toolTip;
}

PathPreview ResolvedPreview(const JobList &selection, const PathVariables &variables,
                            const QDateTime &instant, PathStyle style)
{
    return PathPreview(selection, std::nullopt, variables, instant, style);
}

QList<TemplateChoiceView> TemplateChoices(const JobList &selection, const PathVariables &variables,
                                          const QDateTime &instant, PathStyle style)
{
    QList<TemplateChoiceView> choices;
    if (selection.isEmpty())
        return choices;
    for (const QString &pathTemplate : PathTemplates::Choices(style))
        choices.append(
            {pathTemplate, PathPreview(selection, pathTemplate, variables, instant, style)});
    return choices;
}

int ResolvedPathWidth(int fieldWidth)
{
    return std::max(0, int((fieldWidth - 36) * 0.46));
}

PathFieldView DescribePathField(const JobList &selection, bool editable, PathStyle style)
{
    DistinctTexts templates;
    for (const JobPtr &job : selection)
        templates.Add(PathTemplates::NormalizeForDisplay(job->Options.OutputTemplate, style));
    PathFieldView view;
    const QStringList &values = templates.Values();
    if (values.size() == 1)
        view.Text = values.first();
    view.Placeholder = values.size() >= 2 ? MultiplePathsMarker() : QStringLiteral("请选择任务");
    view.Enabled = editable;
    return view;
}

RunButtonsView DescribeRunButtons(const RunState &state)
{
    RunButtonsView view;
    view.StopEnabled = state.Running;
    view.StartCaption = !state.Running ? QStringLiteral("开始编码")
        : state.Paused                 ? QStringLiteral("继续")
                                       : QStringLiteral("暂停");
    view.StartEnabled = state.Running || (!state.Adding && state.AnyEligible);
    return view;
}

RunState RunStateOf(const Workspace &workspace)
{
    return {workspace.IsRunning(), workspace.IsPaused(), workspace.IsAdding(),
            workspace.AnyEligible()};
}

OutputBarView DescribeOutputBar(const JobList &selection, bool editable, const RunState &run,
                                const PathVariables &variables, const QDateTime &instant,
                                PathStyle style)
{
    return {DescribePathField(selection, editable, style),
            ResolvedPreview(selection, variables, instant, style), DescribeRunButtons(run)};
}

} // namespace tuk
