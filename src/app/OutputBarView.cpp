// Output-path texts, template previews and run buttons for a selection.
#include "app/OutputBarView.h"

#include "app/Workspace.h"
#include "platform/TukError.h"

#include <QSet>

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

PreviewView Shown(const DistinctTexts &previews)
{
    const QStringList &values = previews.Values();
    PreviewView view;
    if (values.size() == 1)
        view.Text = values.first();
    else if (values.size() > 1)
        view.Text = MultiplePathsMarker();
    view.ToolTip = values.join(u'\n');
    return view;
}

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

PreviewView ResolvedPreview(const JobList &selection, const PathVariables &variables,
                            const QDateTime &instant, PathStyle style)
{
    DistinctTexts previews;
    for (const JobPtr &job : selection)
        previews.Add(PreviewPath(*job, job->Options.OutputTemplate, variables, instant, style));
    return Shown(previews);
}

QList<TemplateChoiceView> TemplateChoices(const JobList &selection, const PathVariables &variables,
                                          const QDateTime &instant, PathStyle style)
{
    QList<TemplateChoiceView> choices;
    if (selection.isEmpty())
        return choices;
    for (const QString &pathTemplate : PathTemplates::Choices(style)) {
        DistinctTexts previews;
        for (const JobPtr &job : selection)
            previews.Add(PreviewPath(*job, pathTemplate, variables, instant, style));
        choices.append({pathTemplate, Shown(previews)});
    }
    return choices;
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
