// What the output bar shows for a selection: the output-path field with its resolved-path
// preview, the template popup's entries and the run buttons. Preview times are passed in, so
// time-based template variables are testable.
#pragma once

#include "app/TaskListModel.h"
#include "core/EncoderForecast.h"
#include "core/PathSettings.h"
#include "core/PathTemplates.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tuk {

class Workspace;

// The display marker for a selection whose tasks have different templates; never a template.
// untranslated: a placeholder, like the template variables.
inline QString MultiplePathsMarker()
{
    return QStringLiteral("{多个路径}");
}

// The path a task would be written to with `pathTemplate`: "媒体尚未探测" without media facts,
// else the expansion (with the encoder the run is known to choose, as far as `forecast` knows),
// or the expansion's message when it fails.
QString PreviewPath(const MediaJob &job, const QString &pathTemplate,
                    const PathVariables &variables, const QDateTime &instant,
                    PathStyle style = PathTemplates::NativeStyle(),
                    const EncoderService::EncoderForecast &forecast = {});

// The previews of a selection shown as one text: the one result, "{多个路径}" for several,
// empty for none. The tool tip lists every distinct result, one per line; it is computed when
// first asked for (a tool tip about to show), with the same tasks and time, because a large
// selection has as many distinct paths as tasks while the text needs only the first two.
class PathPreview
{
public:
    PathPreview() = default;
    // pathTemplate: the template to preview for every task, or none for each task's own.
    PathPreview(JobList selection, std::optional<QString> pathTemplate, PathVariables variables,
                QDateTime instant, PathStyle style = PathTemplates::NativeStyle(),
                EncoderService::EncoderForecast forecast = {});

    const QString &Text() const { return m_text; }
    const QString &ToolTip() const;

private:
    QString PreviewOf(const MediaJob &job) const;

    JobList m_selection;
    std::optional<QString> m_template;
    PathVariables m_variables;
    QDateTime m_instant;
    PathStyle m_style = PathTemplates::NativeStyle();
    EncoderService::EncoderForecast m_forecast;
    QString m_text;
    mutable std::optional<QString> m_toolTip;
};

// The "resolved-path" text (its tool tip is also the output-path field's) for each task's own
// template.
PathPreview ResolvedPreview(const JobList &selection, const PathVariables &variables,
                            const QDateTime &instant,
                            PathStyle style = PathTemplates::NativeStyle(),
                            const EncoderService::EncoderForecast &forecast = {});

// One button of the template popup: the template (also its accessible name) and its preview.
struct TemplateChoiceView
{
    QString Template;
    PathPreview Preview;
};

// The popup's buttons in `PathTemplates::Choices` order, previewed for the selection at the
// moment the popup opens; empty when nothing is selected (the popup does not open).
QList<TemplateChoiceView> TemplateChoices(const JobList &selection, const PathVariables &variables,
                                          const QDateTime &instant,
                                          PathStyle style = PathTemplates::NativeStyle(),
                                          const EncoderService::EncoderForecast &forecast = {});

// The width of the "resolved-path" text inside an output-path field of `fieldWidth`, kept
// whenever the field changes size.
int ResolvedPathWidth(int fieldWidth);

struct PathFieldView
{
    // The common template in display form; also the new last path text.
    QString Text;
    QString Placeholder;
    // The field, its template button and its folder button.
    bool Enabled = false;
    friend bool operator==(const PathFieldView &, const PathFieldView &) = default;
};

PathFieldView DescribePathField(const JobList &selection, bool editable,
                                PathStyle style = PathTemplates::NativeStyle());

struct RunState
{
    bool Running = false;
    bool Paused = false;
    bool Adding = false;
    // Some task of the list is probed, not completed, not replaced and not skipped, and no
    // adding under way still holds it back.
    bool AnyEligible = false;
};

struct RunButtonsView
{
    bool StopEnabled = false;
    // "开始编码", "暂停" or "继续"; also its accessible name.
    QString StartCaption;
    bool StartEnabled = false;
    friend bool operator==(const RunButtonsView &, const RunButtonsView &) = default;
};

RunButtonsView DescribeRunButtons(const RunState &state);
RunState RunStateOf(const Workspace &workspace);

struct OutputBarView
{
    PathFieldView Path;
    PathPreview Resolved;
    RunButtonsView Run;
};

// selection: the selected tasks in list order; editable as for the parameters panel.
OutputBarView DescribeOutputBar(const JobList &selection, bool editable, const RunState &run,
                                const PathVariables &variables, const QDateTime &instant,
                                PathStyle style = PathTemplates::NativeStyle());

} // namespace tuk
