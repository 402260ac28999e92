// Listing and probing added files.
#include "app/FileAdder.h"

#include "app/Background.h"
#include "app/CompressedByTukPress.h"
#include "app/RunSettings.h"
#include "app/SourcePassOver.h"
#include "core/EncoderValidation.h"
#include "core/MediaProbe.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"
#include "platform/TukError.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QDateTime>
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

QString FileAdder::TemplateForNewFile() const
{
    return m_workspace.LastEditedOptions() ? m_workspace.LastEditedOptions()->OutputTemplate
                                           : EncodeOptions().OutputTemplate;
}

void FileAdder::StopAdding()
{
    if (m_workspace.IsAdding())
        m_stopRequested = true;
}

// The adding flag for as long as files are being added; whatever happens, it is cleared and the
// front ends refreshed.
class FileAdder::AddingScope
{
public:
    explicit AddingScope(FileAdder &adder)
        : m_workspace(&adder.m_workspace)
    {
        adder.m_stopRequested = false;
        m_workspace->SetAdding(true);
        m_workspace->RefreshSelection();
    }
    ~AddingScope()
    {
        if (m_workspace) {
            m_workspace->SetAdding(false);
            m_workspace->RefreshSelection();
        }
    }
    AddingScope(const AddingScope &) = delete;
    AddingScope &operator=(const AddingScope &) = delete;

private:
    // The workspace may go while a probe runs.
    QPointer<Workspace> m_workspace;
};

void FileAdder::LetGo(const JobPtr &job)
{
    m_workspace.SetArriving(*job, false);
}

QCoro::Task<JobList> FileAdder::AddFilesAsync(QStringList paths, Release release)
{
    if (m_workspace.IsAdding())
        co_return JobList();
    QPointer<FileAdder> self(this);
    QPointer<Workspace> workspace(&m_workspace);
    const AddingScope adding(*this);
    JobList added = co_await ProbeAsync(std::move(paths), release);
    if (!self || !workspace)
        co_return added;
    if (!added.isEmpty())
        emit m_workspace.SelectRequested({added.first()});
    m_workspace.SetStatus(AddedText(added));
    co_return added;
}

namespace {

// What a walk of the folders given found, before anything is probed.
struct Gathered
{
    SourceFiles Sources;
    QList<SkippedSource> Replaced;
    QStringList ToAdd;
};

Gathered Gather(const QStringList &paths, const QString &settingsDirectory)
{
    SourceCollector collector(true);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            collector.AddFolder(path);
        else if (info.isFile())
            collector.AddFile(path);
    }
    Gathered gathered;
    gathered.Sources = collector.Result();
    gathered.ToAdd = PassOverReplaced(gathered.Sources.Files, settingsDirectory, gathered.Replaced);
    return gathered;
}

// Why files of the folders were left out, each reason with its count.
QStringList LeftOutReasons(const Gathered &gathered, qsizetype outputs)
{
    FolderScan total;
    for (const FolderScan &scan : gathered.Sources.Folders) {
        total.OtherFiles += scan.OtherFiles;
        total.TukPressFiles += scan.TukPressFiles;
        total.HiddenFiles += scan.HiddenFiles;
        total.OutsideLinks += scan.OutsideLinks;
        if (total.OtherExample.isEmpty())
            total.OtherExample = scan.OtherExample;
    }
    QStringList reasons = total.SkippedReasons();
    if (!gathered.Replaced.isEmpty())
        reasons << QCoreApplication::translate("FileAdder", "%1 个已由 TukPress 压缩并替换过的文件")
                       .arg(gathered.Replaced.size());
    if (outputs > 0)
        reasons << QCoreApplication::translate("FileAdder", "%1 个本批文件的输出").arg(outputs);
    if (!gathered.Sources.Duplicates.isEmpty())
        reasons << QCoreApplication::translate("FileAdder", "%1 个重复的文件")
                       .arg(gathered.Sources.Duplicates.size());
    return reasons;
}

} // namespace

QCoro::Task<JobList> FileAdder::AddPathsAsync(QStringList paths)
{
    if (m_workspace.IsAdding())
        co_return JobList();
    if (std::none_of(paths.cbegin(), paths.cend(),
                     [](const QString &path) { return QFileInfo(path).isDir(); }))
        co_return co_await AddFilesAsync(std::move(paths));

    QPointer<FileAdder> self(this);
    QPointer<Workspace> workspace(&m_workspace);
    const AddingScope adding(*this);
    m_workspace.SetStatus(QCoreApplication::translate("FileAdder", "正在查找文件夹中的媒体文件…"));
    // A tree of thousands of folders is walked off the window's thread. The work is named, not
    // a temporary: GCC 12 destroys a temporary inside a co_await expression twice.
    auto gather = [paths, directory = m_workspace.Store().Directory()] {
        return Gather(paths, directory);
    };
    QCoro::Task<Gathered> walking = RunInBackground(std::move(gather));
    const Gathered gathered = co_await std::move(walking);
    if (!self || !workspace)
        co_return JobList();
    // Outputs of this batch's other files (earlier runs wrote them beside their sources) would
    // only be compressed twice. A folder's file waits for the files that could have it among
    // their outputs; the others go to a run as their probes end.
    SkipRules rules;
    rules.Variables = PathVariablesFrom(m_workspace.Settings());
    rules.Instant = QDateTime::currentDateTime();
    QStringList batch;
    for (const QString &path : gathered.ToAdd)
        batch << PathTemplates::FullPath(path);
    for (const SourceFile &file : gathered.Sources.Files)
        if (file.FromFolder)
            rules.FromFolder.insert(PathTemplates::FullPath(file.Path));
    FolderPassOver folders(m_workspace.Tasks().Jobs(), batch, TemplateForNewFile(),
                           std::move(rules));
    qsizetype passedOver = 0;
    JobList added = co_await ProbeAsync(gathered.ToAdd, Release::OnProbe, &folders, &passedOver);
    if (!self || !workspace)
        co_return added;
    // A stop leaves files unlisted: the files they could have had as outputs are decided now.
    TakeDecisions(folders.DecideRest(), added, passedOver);

    if (!added.isEmpty())
        emit m_workspace.SelectRequested({added.first()});
    QString status = AddedText(added);
    const QStringList reasons = LeftOutReasons(gathered, passedOver);
    if (!reasons.isEmpty())
        status += QCoreApplication::translate("FileAdder", "；跳过 ")
            + reasons.join(QCoreApplication::translate("FileAdder", "、"));
    m_workspace.SetStatus(status);
    co_return added;
}

void FileAdder::LetGoProbed(const JobPtr &job)
{
    m_workspace.SetArriving(*job, false);
    // The first task a run could take enables the start button; later ones change nothing
    // the window shows, and refreshing it for each of thousands of files would cost more.
    if (!m_anyReady && Workspace::IsEligible(*job)) {
        m_anyReady = true;
        m_workspace.RefreshSelection();
    }
}

void FileAdder::TakeDecisions(const QList<PassedOver> &decided, JobList &added,
                              qsizetype &passedOver)
{
    for (const PassedOver &decision : decided) {
        if (decision.Reason.isEmpty()) {
            LetGoProbed(decision.Job);
            continue;
        }
        // Out of the list before it is let go, so no run takes it.
        m_workspace.Tasks().Remove({decision.Job});
        m_workspace.SetArriving(*decision.Job, false);
        added.removeOne(decision.Job);
        ++passedOver;
    }
}

QCoro::Task<JobList> FileAdder::ProbeAsync(QStringList paths, Release release,
                                           FolderPassOver *folders, qsizetype *passedOver)
{
    JobList added;
    // Both this object and the workspace may go while a probe runs.
    QPointer<FileAdder> self(this);
    QPointer<Workspace> workspace(&m_workspace);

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
    m_anyReady = false;
    while ((next < paths.size() && !m_stopRequested) || !pending.empty()) {
        if (next < paths.size() && !m_stopRequested && qsizetype(pending.size()) < window) {
            const QFileInfo file(paths.at(next++));
            // Not QFileInfo's absolute path: it drops ".." by name, before a link is followed.
            const QString path = PathTemplates::FullPath(file.filePath());
            if (!file.isFile()) {
                if (folders)
                    folders->Drop(path);
                continue;
            }
            const JobList active = m_workspace.ActiveTasks();
            const QString canonical = active.isEmpty() ? QString() : PathTemplates::Canonical(path);
            if (std::any_of(active.cbegin(), active.cend(), [&canonical](const JobPtr &running) {
                    return canonical.compare(PathTemplates::Canonical(running->Path()),
                                             Qt::CaseInsensitive)
                        == 0;
                })) {
                m_workspace.SetStatus(
                    QCoreApplication::translate("FileAdder", "正在处理的源文件不能重复追加。"));
                if (folders)
                    folders->Drop(path);
                continue;
            }
            auto job = std::make_shared<MediaJob>(path);
            m_workspace.SetArriving(*job, true);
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
        emit Probed(job);
        if (!self || !workspace)
            co_return added;
        if (release == Release::ByCaller)
            continue;
        if (!folders) {
            LetGoProbed(job);
            continue;
        }
        folders->Settle(job);
        TakeDecisions(folders->Decide(), added, *passedOver);
    }
    co_return added;
}

QString FileAdder::AddedText(const JobList &added)
{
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
    return status;
}

} // namespace tuk
