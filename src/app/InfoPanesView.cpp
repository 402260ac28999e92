// Texts of the information panes.
#include "app/InfoPanesView.h"

#include "app/OutputBarView.h"
#include "core/FormatSize.h"
#include "core/MediaDescription.h"
#include "core/OutputShape.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QSet>

namespace tuk {

namespace {

// Shared by both panes as their text when the selection is empty.
QString NoSelection()
{
    return QCoreApplication::translate("InfoPanesView", "未选择文件");
}

// ".mp4" as "MP4".
QString ExtensionLabel(const QString &extension)
{
    // Removes every dot, not only the leading one, before upper-casing.
    QString label = extension;
    label.remove(u'.');
    return label.toUpper();
}

// A completed task without output media facts is shown as planned, not completed.
bool HasOutputFacts(const MediaJob &job)
{
    return job.Completed() && job.OutputInfo();
}

// With media facts the extension comes from those facts and the options; without them, from the
// options alone.
QString PlannedExtension(const MediaJob &job)
{
    return job.Info() ? PathTemplates::OutputExtension(*job.Info(), job.Options())
                      : job.Options().Extension();
}

// Checked in order: a completed output's real extension, then "未选输出" when neither video nor audio
// is exported, else the planned extension.
QString OutputKind(const MediaJob &job)
{
    if (HasOutputFacts(job))
        return ExtensionLabel(PathTemplates::ExtensionOf(job.LastOutput()));
    if (!job.Options().Video && !job.Options().Audio)
        return QCoreApplication::translate("InfoPanesView", "未选输出");
    return ExtensionLabel(PlannedExtension(job));
}

// Requires HasOutputFacts, since the output facts are dereferenced. The text's first line is the
// extension and the size, and its second line is the output's description.
InfoPaneView CompletedOutput(const MediaJob &job, PathStyle style)
{
    InfoPaneView pane;
    pane.Title = QCoreApplication::translate("InfoPanesView", "输出 · ")
        + PathTemplates::FileNameOf(job.LastOutput(), style);
    pane.TitleToolTip = job.LastOutput();
    pane.Text = ExtensionLabel(PathTemplates::ExtensionOf(job.LastOutput())) + QStringLiteral(" · ")
        + FormatSize::Units(job.OutputBytes()) + u'\n'
        + MediaDescription::Describe(*job.OutputInfo(), true);
    return pane;
}

// The title shows a dash when no stream is exported. Without media facts it returns early with no
// title tool tip.
InfoPaneView PlannedOutput(const MediaJob &job, const PathVariables &variables,
                           const QDateTime &instant, PathStyle style,
                           const EncoderService::EncoderForecast &forecast)
{
    InfoPaneView pane;
    const bool exports = job.Options().Video || job.Options().Audio;
    pane.Title = QCoreApplication::translate("InfoPanesView", "预计输出 · ")
        + (exports ? ExtensionLabel(PlannedExtension(job)) : QStringLiteral("—"));
    if (!job.Info()) {
        pane.Text = QCoreApplication::translate("InfoPanesView", "媒体尚未探测");
        return pane;
    }
    pane.TitleToolTip
        = PreviewPath(job, job.Options().OutputTemplate, variables, instant, style, forecast);
    // A TukError from planning is shown as the pane's text instead of leaving this function.
    try {
        pane.Text = MediaDescription::Planned(*job.Info(), job.Options());
    } catch (const TukError &error) {
        pane.Text = error.message();
    }
    return pane;
}

} // namespace

// Only a single selected task gets a title tool tip (its full path) and a text tool tip. Its text
// is the media description, or the task's error when it was never probed.
InfoPaneView DescribeSourcePane(const JobList &selection, PathStyle style)
{
    InfoPaneView pane;
    if (selection.size() != 1) {
        pane.Title = QCoreApplication::translate("InfoPanesView", "源文件信息");
        pane.Text
            = selection.isEmpty() ? NoSelection() : MediaDescription::DescribeSelection(selection);
        return pane;
    }
    const MediaJob &job = *selection.first();
    pane.Title = PathTemplates::FileNameOf(job.Path(), style);
    pane.TitleToolTip = job.Path();
    pane.Text = job.Info() ? MediaDescription::Describe(*job.Info(), false) : job.Error();
    pane.TextToolTip = pane.Text;
    return pane;
}

InfoPaneView DescribeOutputPane(const JobList &selection, const PathVariables &variables,
                                const QDateTime &instant, PathStyle style,
                                const EncoderService::EncoderForecast &forecast)
{
    InfoPaneView pane;
    if (selection.size() == 1) {
        const MediaJob &job = *selection.first();
        pane = HasOutputFacts(job) ? CompletedOutput(job, style)
                                   : PlannedOutput(job, variables, instant, style, forecast);
    } else {
        pane.Title = QCoreApplication::translate("InfoPanesView", "输出信息");
        if (selection.isEmpty()) {
            pane.Text = NoSelection();
        } else {
            // Counts completed tasks and collects distinct output kinds in first-seen order. For
            // example, one completed MP4 task and two planned MKV tasks give "已完成 1 / 3" and then
            // "MP4 / MKV".
            qsizetype completed = 0;
            QSet<QString> seen;
            QStringList kinds;
            for (const JobPtr &job : selection) {
                if (job->Completed())
                    ++completed;
                const QString kind = OutputKind(*job);
                if (!seen.contains(kind)) {
                    seen.insert(kind);
                    kinds.append(kind);
                }
            }
            pane.Text = QCoreApplication::translate("InfoPanesView", "已完成 ")
                + QString::number(completed) + QStringLiteral(" / ")
                + QString::number(selection.size()) + u'\n' + kinds.join(QStringLiteral(" / "));
        }
    }
    // Set for every case, so the tool tip always repeats the text.
    pane.TextToolTip = pane.Text;
    return pane;
}

// The output pane here is built with the default, empty encoder forecast.
InfoPanesView DescribeInfoPanes(const JobList &selection, const PathVariables &variables,
                                const QDateTime &instant, PathStyle style)
{
    return {DescribeSourcePane(selection, style),
            DescribeOutputPane(selection, variables, instant, style)};
}

} // namespace tuk
