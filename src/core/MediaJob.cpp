// Task record labels and status transitions.
#include "core/MediaJob.h"

#include "core/EncodeResult.h"
#include "core/OutputShape.h"
#include "core/PathTemplates.h"

namespace tuk {

MediaJob::MediaJob(const QString &path, QObject *parent)
    : QObject(parent)
    , Path(PathTemplates::FullPath(path))
{ }

void MediaJob::MarkProbeFailed(const QString &message)
{
    m_status = TaskStatus::ProbeFailed();
    Error = message;
}

void MediaJob::ResetToPending()
{
    if (Skipped)
        return;
    // A task without media facts can never run; it keeps showing why.
    if (!Info)
        m_status = TaskStatus::ProbeFailed();
    else
        m_status = TaskStatus::Pending();
}

void MediaJob::ShowProgress(double fraction, bool trial)
{
    m_status = TaskStatus::Progress(fraction, trial, m_status.Kind);
}

void MediaJob::MarkFailed(const QString &message)
{
    m_status = TaskStatus::Failed();
    Error = message;
}

void MediaJob::MarkFinished(const EncodeResult &result)
{
    LastOutput = result.Output;
    OutputInfo = result.Info;
    OutputBytes = result.Bytes;
    SourceReplaced = result.SourceReplaced;
    Completed = true;
    Error = result.Note;
    if (result.NeedsReview)
        m_status = TaskStatus::NeedsReview(result.Bytes);
    else if (result.KeptLarger)
        m_status = TaskStatus::KeptLarger(result.Bytes);
    else
        m_status = TaskStatus::Finished(result.Bytes, SourceBytes);
}

void MediaJob::RestoreStatus(const TaskStatus &status, const QString &error)
{
    m_status = status;
    Error = error;
}

QString MediaJob::InputLabel() const
{
    return Info ? Info->TrackLabel() : QStringLiteral("待探测");
}

QString MediaJob::OutputLabel() const
{
    if (!Options.Video && !Options.Audio)
        return QStringLiteral("未选输出");
    QString extension = Info ? PathTemplates::OutputExtension(*Info, Options) : Options.Extension();
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    while (extension.endsWith(u'.'))
        extension.chop(1);
    extension = extension.toUpper();
    if (Options.Video && Options.Audio)
        return extension + QStringLiteral(" · 视＋音");
    return extension + (Options.Video ? QStringLiteral(" · 视频") : QStringLiteral(" · 音频"));
}

} // namespace tuk
