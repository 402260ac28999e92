// What the output bar shows for a selection: the output-path field with its resolved-path
// preview, the template popup's entries and the run buttons. Preview times are passed in, so
// time-based template variables are testable.
#pragma once

#include "app/TaskListModel.h"
#include "core/PathSettings.h"
#include "core/PathTemplates.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tuk {

class Workspace;

// The display marker for a selection whose tasks have different templates; never a template.
inline QString MultiplePathsMarker()
{
    return QStringLiteral("{多个路径}");
}

// The path a task would be written to with `pathTemplate`: "媒体尚未探测" without media facts,
// else the expansion, or the expansion's message when it fails.
QString PreviewPath(const MediaJob &job, const QString &pathTemplate,
                    const PathVariables &variables, const QDateTime &instant,
                    PathStyle style = PathTemplates::NativeStyle());

// Distinct previews shown as one text: the one result, "{多个路径}" for several, empty for
// none; the tool tip lists every distinct result, one per line.
struct PreviewView
{
    QString Text;
    QString ToolTip;
    friend bool operator==(const PreviewView &, const PreviewView &) = default;
};

// The "resolved-path" text (its tool tip is also the output-path field's) for each task's own
// template.
PreviewView ResolvedPreview(const JobList &selection, const PathVariables &variables,
                            const QDateTime &instant,
                            PathStyle style = PathTemplates::NativeStyle());

// One button of the template popup: the template (also its accessible name) and its preview.
struct TemplateChoiceView
{
    QString Template;
    PreviewView Preview;
    friend bool operator==(const TemplateChoiceView &, const TemplateChoiceView &) = default;
};

// The popup's buttons in `PathTemplates::Choices` order, previewed for the selection at the
// moment the popup opens; empty when nothing is selected (the popup does not open).
QList<TemplateChoiceView> TemplateChoices(const JobList &selection, const PathVariables &variables,
                                          const QDateTime &instant,
                                          PathStyle style = PathTemplates::NativeStyle());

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
    // Some task of the list is probed, not completed, not replaced and not skipped.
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
    PreviewView Resolved;
    RunButtonsView Run;
    friend bool operator==(const OutputBarView &, const OutputBarView &) = default;
};

// selection: the selected tasks in list order; editable as for the parameters panel.
OutputBarView DescribeOutputBar(const JobList &selection, bool editable, const RunState &run,
                                const PathVariables &variables, const QDateTime &instant,
                                PathStyle style = PathTemplates::NativeStyle());

} // namespace tuk
