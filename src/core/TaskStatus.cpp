// The status vocabulary of a task.
#include "core/TaskStatus.h"

#include "core/FormatSize.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tuk {

namespace {

// Every status is built here, so its phase, text and kind always come together; the text is moved
// in rather than copied.
TaskStatus Make(TaskPhase phase, QString text, StatusKind kind)
{
    return {phase, std::move(text), kind};
}

} // namespace

TaskStatus TaskStatus::AwaitingProbe()
{
    return Make(TaskPhase::AwaitingProbe, QCoreApplication::translate("TaskStatus", "待探测"),
                StatusKind::Normal);
}

TaskStatus TaskStatus::ProbeFailed()
{
    return Make(TaskPhase::ProbeFailed, QCoreApplication::translate("TaskStatus", "探测失败"),
                StatusKind::Error);
}

TaskStatus TaskStatus::Pending()
{
    return Make(TaskPhase::Pending, QCoreApplication::translate("TaskStatus", "待处理"),
                StatusKind::Normal);
}

TaskStatus TaskStatus::Skipped()
{
    return Make(TaskPhase::Skipped, QCoreApplication::translate("TaskStatus", "不处理"),
                StatusKind::Skip);
}

// Trial and full encodes share the Preparing phase and differ only in their text.
TaskStatus TaskStatus::Preparing(bool trial)
{
    return Make(TaskPhase::Preparing,
                trial ? QCoreApplication::translate("TaskStatus", "准备试压")
                      : QCoreApplication::translate("TaskStatus", "准备编码"),
                StatusKind::Normal);
}

// Shares the Skipped phase and Skip kind with a plain skip, so only the text, carrying the
// expected saving, tells them apart.
TaskStatus TaskStatus::SkippedForSaving(int percent)
{
    return Make(TaskPhase::Skipped,
                QCoreApplication::translate("TaskStatus", "预计仅节省 %1%，已跳过").arg(percent),
                StatusKind::Skip);
}

// Free text shown during encoding under the Encoding phase, with whatever kind the caller chooses.
TaskStatus TaskStatus::Stage(const QString &text, StatusKind kind)
{
    return Make(TaskPhase::Encoding, text, kind);
}

TaskStatus TaskStatus::Progress(double fraction, bool trial, StatusKind kind)
{
    // NaN or an infinity would otherwise reach qRound, so it is taken as no progress.
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Rounded to a whole percent in the user's locale: 0.456 gives "46%", 1.7 is clamped and gives
    // "100%", -0.2 gives "0%".
    const QString percent = QLocale().toString(qRound(fraction * 100)) + u'%';
    return Make(TaskPhase::Encoding,
                trial ? QCoreApplication::translate("TaskStatus", "试压 ") + percent : percent,
                kind);
}

TaskStatus TaskStatus::Finished(std::int64_t bytes, std::int64_t sourceBytes)
{
    const QString text = QStringLiteral("√ ") + FormatSize::Units(bytes) + QStringLiteral(" (")
        + FormatSize::Change(sourceBytes, bytes) + u')';
    // The kind follows the size change: 40 MB from a 100 MB source is Down, 120 MB is Up, and an
    // equal size is Normal.
    const StatusKind kind = bytes < sourceBytes ? StatusKind::Down
        : bytes > sourceBytes                   ? StatusKind::Up
                                                : StatusKind::Normal;
    return Make(TaskPhase::Finished, text, kind);
}

TaskStatus TaskStatus::NeedsReview(std::int64_t bytes)
{
    // Marked Up whatever the size, so it is drawn like a growth.
    return Make(TaskPhase::NeedsReview,
                QStringLiteral("⚠ ") + FormatSize::Units(bytes)
                    + QCoreApplication::translate("TaskStatus", " · 待检查"),
                StatusKind::Up);
}

TaskStatus TaskStatus::KeptLarger(std::int64_t bytes)
{
    // Also always Up: the output was larger, and the source stays in place.
    return Make(TaskPhase::KeptLarger,
                QStringLiteral("⚠ ") + FormatSize::Units(bytes)
                    + QCoreApplication::translate("TaskStatus", " · 文件变大不替换"),
                StatusKind::Up);
}

TaskStatus TaskStatus::Failed()
{
    return Make(TaskPhase::Failed, QCoreApplication::translate("TaskStatus", "× 编码失败"),
                StatusKind::Error);
}

TaskStatus TaskStatus::Stopped()
{
    return Make(TaskPhase::Stopped, QCoreApplication::translate("TaskStatus", "已停止"),
                StatusKind::Normal);
}

QString StatusKindKey(StatusKind kind)
{
    // Each named kind returns its own key; Normal breaks out, and so does any value outside the
    // enumeration, so both end as "normal".
    switch (kind) {
    case StatusKind::Down:
        return QStringLiteral("down");
    case StatusKind::Up:
        return QStringLiteral("up");
    case StatusKind::Error:
        return QStringLiteral("error");
    case StatusKind::Skip:
        return QStringLiteral("skip");
    case StatusKind::Normal:
        break;
    }
    return QStringLiteral("normal");
}

} // namespace tuk
