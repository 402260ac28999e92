// Listing and probing added files.
#include "app/FileAdder.h"

#include "app/Background.h"
#include "app/CompressedByTukPress.h"
#include "core/EncoderValidation.h"
#include "core/MediaProbe.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"
#include "platform/TukError.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <deque>

namespace tuk {

namespace {

// A probe's outcome as a value; the error text is the task's.
struct ProbeOutcome
{
    std::optional<MediaInfo> Info;
    QString Error;
};

ProbeOutcome probeFile(const QString &ffprobe, const QString &ffmpeg, const QString &path)
{
    try {
        return {MediaProbe(ffprobe, MediaProbe::DefaultActiveLimit, ffmpeg).Read(path, {}), {}};
    } catch (const OperationCanceled &) {
        return {std::nullopt, QCoreApplication::translate("FileAdder", "读取媒体超时。")};
    } catch (...) {
        return {std::nullopt, FailureMessage(std::current_exception())};
    }
}

struct PendingProbe
{
    JobPtr Job;
    QFuture<ProbeOutcome> Probe;
};

} // namespace

FileAdder::FileAdder(Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
{ }

EncodeOptions FileAdder::OptionsForNewFile(const MediaInfo &info) const
{
    if (m_workspace.LastEditedOptions())
        return AdaptInheritedOptions(*m_workspace.LastEditedOptions(),
                                     m_workspace.LastEditedSourceKinds(), info);
    EncodeOptions options;
    options.Video = info.HasVideo;
    options.Audio = info.AudioCount > 0;
    const AppSettings &settings = m_workspace.Settings();
    options.SetQualityMode(settings.PreferCrf);
    const std::optional<Decimal> target = Decimal::parse(settings.PreferTargetSsim);
    if (target && EncoderService::IsTargetSsimInRange(*target))
        options.SetTargetSsim(*target);
    options.MinSaving = std::clamp(settings.MinSaving, 0, 99);
    return options;
}

void FileAdder::StopAdding()
{
    if (m_workspace.IsAdding())
        m_stopRequested = true;
}

QCoro::Task<JobList> FileAdder::AddFilesAsync(QStringList paths)
{
    JobList added;
    if (m_workspace.IsAdding())
        co_return added;
    // Both this object and the workspace may go while a probe runs.
    QPointer<FileAdder> self(this);
    QPointer<Workspace> workspace(&m_workspace);
    m_stopRequested = false;
    m_workspace.SetAdding(true);
    m_workspace.RefreshSelection();
    // Whatever happens, the flag is cleared and the front ends refreshed.
    struct Finally
    {
        QPointer<Workspace> workspace;
        ~Finally()
        {
            if (workspace) {
                workspace->SetAdding(false);
                workspace->RefreshSelection();
            }
        }
    } finally {workspace};

    const QString ffprobe
        = ProcessRunner::FindTool(m_workspace.Settings().Ffprobe, QStringLiteral("ffprobe"));
    // Measures lengths ffprobe can only estimate; without it the estimate stands, and the run
    // says what is missing when it needs the tool.
    QString ffmpeg;
    try {
        ffmpeg = ProcessRunner::FindTool(m_workspace.Settings().Ffmpeg, QStringLiteral("ffmpeg"));
    } catch (const TukError &) { }
    // A file TukPress already put in place of its source is added like any other, with a note.
    const ReplacedByTukPress replaced(m_workspace.Store().Directory());
    // Probes run side by side, as many as the machine has cores; their outcomes are taken in the
    // order the files were given, so tasks get their options and statuses in that order.
    const qsizetype window = std::max(2, QThread::idealThreadCount());
    std::deque<PendingProbe> pending;
    qsizetype next = 0;
    while ((next < paths.size() && !m_stopRequested) || !pending.empty()) {
        if (next < paths.size() && !m_stopRequested && qsizetype(pending.size()) < window) {
            const QFileInfo file(paths.at(next++));
            if (!file.isFile())
                continue;
            // Not QFileInfo's absolute path: it drops ".." by name, before a link is followed.
            const QString path = PathTemplates::FullPath(file.filePath());
            const JobList active = m_workspace.ActiveTasks();
            const QString canonical = active.isEmpty() ? QString() : PathTemplates::Canonical(path);
            if (std::any_of(active.cbegin(), active.cend(), [&canonical](const JobPtr &running) {
                    return canonical.compare(PathTemplates::Canonical(running->Path()),
                                             Qt::CaseInsensitive)
                        == 0;
                })) {
                m_workspace.SetStatus(
                    QCoreApplication::translate("FileAdder", "正在处理的源文件不能重复追加。"));
                continue;
            }
            auto job = std::make_shared<MediaJob>(path);
            m_workspace.Tasks().Append(job);
            job->SetSourceBytes(file.size());
            added.append(job);
            pending.push_back(
                {job,
                 QtConcurrent::run(&BackgroundPool(), probeFile, ffprobe, ffmpeg, job->Path())});
            continue;
        }
        // The futures are awaited directly: work already started finishes on its own when this
        // coroutine ends early, and no try block spans the co_await (GCC 12).
        const JobPtr job = pending.front().Job;
        QFuture<ProbeOutcome> probing = pending.front().Probe;
        pending.pop_front();
        ProbeOutcome outcome = co_await probing;
        if (!self || !workspace)
            co_return added;
        if (outcome.Info) {
            EncodeOptions options = OptionsForNewFile(*outcome.Info);
            job->Probed(std::move(*outcome.Info), std::move(options),
                        replaced.Contains(job->Path()) ? CompressedByTukPressNote() : QString());
        } else {
            job->MarkProbeFailed(outcome.Error);
        }
    }
    if (!added.isEmpty())
        emit m_workspace.SelectRequested({added.first()});
    QString status = QCoreApplication::translate("FileAdder", "已添加 ")
        + QString::number(added.size()) + QCoreApplication::translate("FileAdder", " 项");
    const auto armed = std::count_if(added.cbegin(), added.cend(), [](const JobPtr &job) {
        return job->Options().ReplaceSource;
    });
    if (armed > 0)
        status
            += QCoreApplication::translate(
                   "FileAdder", "；其中 %1 项沿用了已开启的“替换原文件”，验证通过后会删除原文件。")
                   .arg(armed);
    m_workspace.SetStatus(status);
    co_return added;
}

} // namespace tuk
