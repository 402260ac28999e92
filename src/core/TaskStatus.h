// A task's status as the row shows it: the text for people, the kind that colours it, and the
// phase the program decides by. Each status of a task's life has one named constructor.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>

namespace tuk {

enum class StatusKind { Normal, Down, Up, Error, Skip };

// Where the task stands; behaviour is decided by this, never by the text.
enum class TaskPhase {
    AwaitingProbe,
    ProbeFailed,
    Pending,
    Skipped,
    Preparing,
    Encoding,
    Finished,
    NeedsReview,
    KeptLarger,
    Failed,
    Stopped,
};

struct TaskStatus
{
    TaskPhase Phase = TaskPhase::AwaitingProbe;
    QString Text = QCoreApplication::translate("TaskStatus", "待探测");
    StatusKind Kind = StatusKind::Normal;

    static TaskStatus AwaitingProbe();
    static TaskStatus ProbeFailed();
    static TaskStatus Pending();
    static TaskStatus Skipped();
    // A run left the file alone: the predicted saving (percent) was too small.
    static TaskStatus SkippedForSaving(int percent);
    // A step of the run other than the encode, shown by its own text.
    static TaskStatus Stage(const QString &text, StatusKind kind);
    static TaskStatus Preparing(bool trial);
    // The fraction (clamped to 0…1) as a whole percentage in the user's number format; the kind
    // stays what it was.
    static TaskStatus Progress(double fraction, bool trial, StatusKind kind);
    // A committed output of `bytes` from a source of `sourceBytes`.
    static TaskStatus Finished(std::int64_t bytes, std::int64_t sourceBytes);
    static TaskStatus NeedsReview(std::int64_t bytes);
    static TaskStatus KeptLarger(std::int64_t bytes);
    static TaskStatus Failed();
    static TaskStatus Stopped();

    friend bool operator==(const TaskStatus &, const TaskStatus &) = default;
};

// "normal", "down", "up", "error" or "skip": the kind's name in machine-readable output.
QString StatusKindKey(StatusKind kind);

} // namespace tuk
