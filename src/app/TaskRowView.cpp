// A task row's values from its task.
#include "app/TaskRowView.h"

#include "app/MediaFileIcon.h"
#include "core/EncoderValidation.h"
#include "core/FormatSize.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tuk {

bool OutputFileExists(const QString &path)
{
    // An empty path is "no" without asking the file system; a directory at the path also counts as
    // "no".
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString StatusColor(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Down:
        return tokens::Hex(tokens::Rgb("StatusDown"));
    case StatusKind::Up:
        return tokens::Hex(tokens::Rgb("StatusUp"));
    case StatusKind::Error:
        return tokens::Hex(tokens::Rgb("Danger"));
    case StatusKind::Skip:
        return tokens::Hex(tokens::Rgb("StatusSkip"));
    case StatusKind::Normal:
        break;
    }
    // Normal, and any kind not listed, uses the secondary text colour.
    return SecondaryTextColor();
}

QString StartRefusal(const MediaJob &job)
{
    // Only probed tasks still pending are validated; others never show a refusal.
    if (!job.Info() || job.Phase() != TaskPhase::Pending)
        return {};
    try {
        EncoderService::Validate(*job.Info(), job.Options());
    } catch (const TukError &error) {
        // Only TukError is turned into a message; any other exception leaves this function.
        return error.message();
    }
    return {};
}

TaskRowView DescribeTaskRow(const MediaJob &job, const FileExistsProbe &exists)
{
    TaskRowView row;
    row.FileName = QFileInfo(job.Path()).fileName();
    row.IconKind = MediaFileIcon::Resolve(job.Path());
    // A task whose probe failed has no tracks to name; "待探测" would say it is still coming.
    row.InputLabel = job.Info() || job.Phase() == TaskPhase::AwaitingProbe ? job.InputLabel()
                                                                           : QStringLiteral("—");
    row.SizeText = FormatSize::Units(job.SourceBytes());
    row.OutputLabel = job.OutputLabel();
    row.StatusText = job.Status();
    row.Kind = job.Kind();
    row.StatusColor = StatusColor(job.Kind());
    // Armed only until the replacement has happened, so a task that already replaced its source
    // loses the armed look.
    row.ReplacementArmed = job.Options().ReplaceSource && !job.SourceReplaced();
    // A completed task whose output path is blank or only whitespace shows no buttons.
    row.ButtonsVisible = job.Completed() && !job.LastOutput().trimmed().isEmpty();
    // Without a probe the buttons stay visible but disabled.
    if (row.ButtonsVisible && exists) {
        try {
            row.ButtonsEnabled = exists(job.LastOutput());
        } catch (...) {
            row.ButtonsEnabled = false; // a test that fails means the file is not usable
        }
    }
    row.ToolTip = job.WithSummary(!job.Error().isEmpty() ? job.Error()
                                                         : job.Path() + u'\n' + job.LastOutput());
    // A waiting task the start would refuse says so now, with the reason as its tool tip.
    if (const QString refusal = StartRefusal(job); !refusal.isEmpty()) {
        // Placed after the normal fields so the refusal overrides the status text, kind, colour
        // and tool tip computed above.
        row.StatusText = QCoreApplication::translate("TaskRow", "⚠ 需调整参数");
        row.Kind = StatusKind::Error;
        row.StatusColor = StatusColor(StatusKind::Error);
        row.ToolTip = refusal;
    }
    return row;
}

QString SpokenRow(const TaskRowView &row)
{
    const QStringList parts = {MediaFileIcon::Describe(row.IconKind).Label
                                   + QCoreApplication::translate("TaskRow", "图标"),
                               row.FileName,
                               row.InputLabel,
                               row.SizeText,
                               row.OutputLabel,
                               row.StatusText};
    // The parts are joined with a translated separator, so a screen reader pauses between columns.
    return parts.join(QCoreApplication::translate("TaskRow", "，"));
}

QString RowButtonsHint(const TaskRowView &row)
{
    // The hint is given only when the buttons can actually be pressed, not merely shown.
    if (!row.ButtonsVisible || !row.ButtonsEnabled)
        return {};
    return QCoreApplication::translate(
        "TaskRow", "右方向键：播放输出文件，再按一次：打开输出文件所在目录，Enter或空格执行");
}

} // namespace tuk
