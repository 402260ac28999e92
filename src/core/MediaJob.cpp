// Task record labels and status transitions.
#include "core/MediaJob.h"

#include "core/EncodeResult.h"
#include "core/OutputShape.h"
#include "core/PathTemplates.h"

#include <QCoreApplication>

namespace tuk {

// The stored path is PathTemplates::FullPath's form of `path`; DuplicateOf and Restored pass an
// already stored path through it again.
MediaJob::MediaJob(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(PathTemplates::FullPath(path))
{ }

// The output, log, proof, completed and skipped state are not copied, so the duplicate starts
// unskipped and with no result.
std::shared_ptr<MediaJob> MediaJob::DuplicateOf(const MediaJob &original)
{
    auto copy = std::make_shared<MediaJob>(original.m_path);
    copy->m_info = original.m_info;
    copy->m_sourceBytes = original.m_sourceBytes;
    copy->m_options = original.m_options;
    if (original.m_info) {
        copy->m_status = TaskStatus::Pending();
    } else {
        copy->m_status = TaskStatus::ProbeFailed();
        // Only a probe failure's message is carried over, so the duplicate still shows why it
        // cannot run.
        copy->m_error = original.m_error;
    }
    return copy;
}

// All fields are filled before the switch because ResetToPending reads m_skipped and m_info.
std::shared_ptr<MediaJob> MediaJob::Restored(const MediaJobRecord &record)
{
    auto job = std::make_shared<MediaJob>(record.Path);
    job->m_info = record.Info;
    job->m_outputInfo = record.OutputInfo;
    job->m_options = record.Options;
    job->m_lastOutput = record.LastOutput;
    job->m_logPath = record.LogPath;
    job->m_error = record.Error;
    job->m_outputBytes = record.OutputBytes;
    job->m_sourceBytes = record.SourceBytes;
    job->m_completed = record.Completed;
    job->m_sourceReplaced = record.SourceReplaced;
    job->m_skipped = record.Skipped;
    switch (record.Phase) {
    case TaskPhase::AwaitingProbe:
        job->m_status = TaskStatus::AwaitingProbe();
        break;
    case TaskPhase::ProbeFailed:
        job->m_status = TaskStatus::ProbeFailed();
        break;
    // ResetToPending returns early for a skipped task without setting a status, so the Skipped
    // status is set here explicitly.
    case TaskPhase::Pending:
    case TaskPhase::Skipped:
        job->ResetToPending();
        if (record.Skipped)
            job->m_status = TaskStatus::Skipped();
        break;
    // A run under way when the record was made never finished: the completed flag is cleared and
    // the task waits again. A task without facts keeps its probe message instead of the
    // interruption note.
    case TaskPhase::Preparing:
    case TaskPhase::Encoding:
        job->m_completed = false;
        job->ResetToPending();
        if (record.Skipped)
            job->m_status = TaskStatus::Skipped();
        if (job->m_info)
            job->m_error = QCoreApplication::translate("MediaJob", "上次运行在此任务时中断");
        break;
    // The status texts are rebuilt from the saved sizes, because the record keeps only the phase.
    case TaskPhase::Finished:
        job->m_status = TaskStatus::Finished(record.OutputBytes, record.SourceBytes);
        break;
    case TaskPhase::NeedsReview:
        job->m_status = TaskStatus::NeedsReview(record.OutputBytes);
        break;
    case TaskPhase::KeptLarger:
        job->m_status = TaskStatus::KeptLarger(record.OutputBytes);
        break;
    case TaskPhase::Failed:
        job->m_status = TaskStatus::Failed();
        break;
    case TaskPhase::Stopped:
        job->m_status = TaskStatus::Stopped();
        break;
    }
    return job;
}

MediaJobRecord MediaJob::Record() const
{
    // The values must follow MediaJobRecord's field order, since this is brace initialisation.
    return {m_path,           m_info,    m_outputInfo,  m_options,     m_lastOutput,
            m_logPath,        m_error,   m_outputBytes, m_sourceBytes, m_completed,
            m_sourceReplaced, m_skipped, m_status.Phase};
}

void MediaJob::SetSourceBytes(std::int64_t bytes)
{
    m_sourceBytes = bytes;
    Announce();
}

void MediaJob::Probed(MediaInfo info, EncodeOptions options, const QString &note)
{
    m_info = std::move(info);
    m_options = std::move(options);
    // An empty note leaves the earlier information text in place.
    if (!note.isEmpty())
        m_error = note;
    // A skip set while the probe was running survives the probe's result.
    m_status = m_skipped ? TaskStatus::Skipped() : TaskStatus::Pending();
    Announce();
}

void MediaJob::MarkProbeFailed(const QString &message)
{
    m_status = TaskStatus::ProbeFailed();
    m_error = message;
    Announce();
}

void MediaJob::Edit(EncodeOptions options)
{
    m_options = std::move(options);
    // An edit drops the last run's completed flag and proof, so the old result no longer describes
    // the options.
    m_completed = false;
    m_proof.reset();
    ResetToPending();
    Announce();
}

void MediaJob::SetUserPreset(const QString &id)
{
    m_options.UserPresetId = id;
    Announce();
}

void MediaJob::SetSkipped(bool skipped)
{
    m_skipped = skipped;
    if (skipped)
        m_status = TaskStatus::Skipped();
    else
        ResetToPending();
    // The information text is cleared only when facts exist; without them the probe message is the
    // reason the task cannot run.
    if (m_info)
        m_error.clear();
    Announce();
}

void MediaJob::Retry()
{
    m_completed = false;
    m_proof.reset();
    ResetToPending();
    if (m_info)
        m_error.clear();
    Announce();
}

void MediaJob::ResetToPending()
{
    // A skipped task's status is left untouched; SetSkipped(false) clears m_skipped before calling
    // here.
    if (m_skipped)
        return;
    // A task without media facts can never run; it keeps showing why.
    if (!m_info)
        m_status = TaskStatus::ProbeFailed();
    else
        m_status = TaskStatus::Pending();
}

void MediaJob::Start(bool trial)
{
    m_status = TaskStatus::Preparing(trial);
    Announce();
}

void MediaJob::ShowProgress(double fraction, bool trial)
{
    // The new progress status is built from the current status's kind, so Start comes before
    // progress updates.
    m_status = TaskStatus::Progress(fraction, trial, m_status.Kind);
    Announce();
}

void MediaJob::ShowStage(const QString &text)
{
    m_status = TaskStatus::Stage(text, m_status.Kind);
    Announce();
}

void MediaJob::AttachLog(const QString &path)
{
    m_logPath = path;
    Announce();
}

void MediaJob::MarkStopped()
{
    m_status = TaskStatus::Stopped();
    Announce();
}

void MediaJob::MarkFailed(const QString &message)
{
    m_status = TaskStatus::Failed();
    m_error = message;
    Announce();
}

void MediaJob::Finish(const EncodeResult &result)
{
    m_lastOutput = result.Output;
    m_outputInfo = result.Info;
    m_proof = result.Proof;
    m_outputBytes = result.Bytes;
    m_sourceReplaced = result.SourceReplaced;
    m_completed = true;
    // The result's note replaces the information text even when it is empty.
    m_error = result.Note;
    // The first matching outcome wins: skipped for saving, then needs review, then kept larger,
    // then finished. The finished status compares against m_sourceBytes.
    if (result.SkippedSaving)
        m_status = TaskStatus::SkippedForSaving(*result.SkippedSaving);
    else if (result.NeedsReview)
        m_status = TaskStatus::NeedsReview(result.Bytes);
    else if (result.KeptLarger)
        m_status = TaskStatus::KeptLarger(result.Bytes);
    else
        m_status = TaskStatus::Finished(result.Bytes, m_sourceBytes);
    Announce();
}

QString MediaJob::WithSummary(const QString &base) const
{
    if (!m_proof)
        return base;
    // With an empty base, only the summary is shown, with no leading newline.
    return base.isEmpty() ? m_proof->Text() : base + u'\n' + m_proof->Text();
}

void MediaJob::RestoreStatus(const TaskStatus &status, const QString &error)
{
    m_status = status;
    m_error = error;
    Announce();
}

QString MediaJob::InputLabel() const
{
    return m_info ? m_info->TrackLabel() : QCoreApplication::translate("MediaJob", "待探测");
}

QString MediaJob::OutputLabel() const
{
    if (!m_options.Video && !m_options.Audio)
        return QCoreApplication::translate("MediaJob", "未选输出");
    // A probed task takes the extension PathTemplates derives from the source and options; an
    // unprobed one falls back to the options' own extension.
    QString extension
        = m_info ? PathTemplates::OutputExtension(*m_info, m_options) : m_options.Extension();
    // Dots are trimmed at both ends before upper-casing, so ".mp4" becomes "MP4".
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    while (extension.endsWith(u'.'))
        extension.chop(1);
    extension = extension.toUpper();
    if (m_options.Video && m_options.Audio)
        return extension + QCoreApplication::translate("MediaJob", " · 视＋音");
    return extension
        + (m_options.Video ? QCoreApplication::translate("MediaJob", " · 视频")
                           : QCoreApplication::translate("MediaJob", " · 音频"));
}

} // namespace tuk
