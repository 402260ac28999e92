// Task actions, the multi-selection edit path and replacement arming.
#include "app/Workspace.h"

#include "app/Background.h"
#include "core/MediaProbe.h"
#include "core/OutputShape.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"
#include "platform/TukError.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace tuk {

Workspace::Workspace(Prompts &prompts, QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_tasks(std::make_unique<TaskListModel>())
{ }

Workspace::~Workspace() = default;

void Workspace::SetRunState(bool running, bool paused, JobPtr current)
{
    m_running = running;
    m_paused = paused;
    m_current = std::move(current);
}

bool Workspace::CanEdit(const MediaJob &job) const
{
    const JobPtr running = RunningTask();
    return running.get() != &job && !job.SourceReplaced;
}

JobList Workspace::EditableSelection(const Selection &selection) const
{
    JobList editable = m_tasks->InListOrder(selection.Tasks);
    editable.removeIf([this](const JobPtr &job) { return !CanEdit(*job); });
    return editable;
}

bool Workspace::IsEditable(const Selection &selection) const
{
    return !m_adding && !EditableSelection(selection).isEmpty();
}

bool Workspace::IsEligible(const MediaJob &job)
{
    return job.Info && !job.Completed && !job.SourceReplaced && !job.Skipped;
}

bool Workspace::AnyEligible() const
{
    const JobList &jobs = m_tasks->Jobs();
    return std::any_of(jobs.cbegin(), jobs.cend(), [](const JobPtr &j) { return IsEligible(*j); });
}

void Workspace::SetStatus(const QString &text)
{
    m_status = text;
    emit StatusTextChanged(text);
}

void Workspace::SetQueueText(const QString &text)
{
    m_queueText = text;
    emit QueueTextChanged(text);
}

void Workspace::SetProgress(double percent)
{
    m_progress = percent;
    emit ProgressChanged(percent);
}

void Workspace::RefreshSelection()
{
    if (!IsRunning() && !m_queueText.isEmpty())
        SetQueueText({});
    emit RefreshRequested();
}

void Workspace::ResetToPending(MediaJob &job) const
{
    if (job.Skipped)
        return;
    // A task without media facts can never run; it keeps showing why.
    if (!job.Info) {
        job.Status = QStringLiteral("探测失败");
        job.StatusKind = QStringLiteral("error");
        return;
    }
    job.Status = QStringLiteral("待处理");
    job.StatusKind = QStringLiteral("normal");
}

void Workspace::Edit(const Selection &selection, const std::function<void(EncodeOptions &)> &change)
{
    if (m_adding)
        return;
    const JobList editable = EditableSelection(selection);
    QList<EncodeOptions> copies;
    copies.reserve(editable.size());
    for (const JobPtr &job : editable) {
        EncodeOptions copy = job->Options;
        copy.UserPresetId.clear();
        change(copy);
        copies.append(std::move(copy));
    }
    for (int i = 0; i < editable.size(); ++i) {
        MediaJob &job = *editable.at(i);
        EncodeOptions &copy = copies[i];
        const MediaInfo *info = job.Info ? &*job.Info : nullptr;
        if (copy.Audio && info && info->AudioCount <= 0 && copy.AudioMode == AudioMode::Copy)
            copy.AudioMode = AudioMode::Aac320;
        if (copy.Video && copy.Audio && copy.Preset == Preset::ArchiveHigh && info
            && info->AudioCount > 0)
            copy.AudioMode = AudioMode::Copy;
        if (!(copy.ReplaceSource && copy.Video && info && info->HasVideo))
            copy.CheckFrames = false;
        job.Options = std::move(copy);
        job.Completed = false;
        ResetToPending(job);
        job.Refresh();
    }
    RememberEditedOptions(selection);
    RefreshSelection();
}

QString Workspace::AudioRefusal(const Selection &selection, AudioMode mode) const
{
    const JobList editable = EditableSelection(selection);
    if (mode == AudioMode::Copy
        && std::any_of(editable.cbegin(), editable.cend(),
                       [](const JobPtr &j) { return j->Info && j->Info->AudioCount <= 0; }))
        return QStringLiteral("部分文件没有源音轨，无法直拷。");
    if (mode != AudioMode::Copy
        && std::any_of(editable.cbegin(), editable.cend(), [](const JobPtr &j) {
               return j->Options.Video && j->Options.Preset == Preset::ArchiveHigh;
           }))
        return QStringLiteral("高档留档保留音频直拷，请先修改预设。");
    return {};
}

void Workspace::SetAudio(const Selection &selection, AudioMode mode)
{
    const QString refusal = AudioRefusal(selection, mode);
    if (!refusal.isEmpty()) {
        SetStatus(refusal);
        RefreshSelection();
        return;
    }
    Edit(selection, [mode](EncodeOptions &o) { o.AudioMode = mode; });
}

void Workspace::SetTransform(const Selection &selection, VideoTransform transform)
{
    const JobList &selected = selection.Tasks;
    const bool allActive = !selected.isEmpty()
        && std::all_of(selected.cbegin(), selected.cend(),
                       [transform](const JobPtr &j) { return j->Options.Transform == transform; });
    const VideoTransform value = allActive ? VideoTransform::None : transform;
    Edit(selection, [value](EncodeOptions &o) { o.Transform = value; });
}

JobPtr Workspace::PrimaryTask(const Selection &selection, const JobList &editable) const
{
    if (selection.Current && editable.contains(selection.Current))
        return selection.Current;
    return editable.isEmpty() ? nullptr : editable.last();
}

void Workspace::RememberEditedOptions(const Selection &selection)
{
    const JobPtr primary = PrimaryTask(selection, EditableSelection(selection));
    if (primary)
        LastEditedOptions = primary->Options;
}

QCoro::Task<> Workspace::ChangeReplacementAsync(Selection selection, bool checked)
{
    QPointer<Workspace> self(this);
    const JobList editable = EditableSelection(selection);
    RefreshSelection();
    if (!checked) {
        Edit(selection, [](EncodeOptions &o) {
            o.ReplaceSource = false;
            o.CheckFrames = false;
        });
        co_return;
    }
    const bool anyReplaced = std::any_of(selection.Tasks.cbegin(), selection.Tasks.cend(),
                                         [](const JobPtr &j) { return j->SourceReplaced; });
    if (!editable.isEmpty() && !anyReplaced) {
        const bool yes = co_await ConfirmReplacementAsync(editable);
        if (!self)
            co_return;
        if (yes) {
            const JobPtr running = RunningTask();
            for (const JobPtr &job : editable) {
                if (!m_tasks->Contains(job.get()) || job->SourceReplaced || job == running)
                    continue;
                job->Options.ReplaceSource = true;
                job->Options.CheckFrames = job->Info && job->Info->HasVideo && job->Options.Video;
                job->Completed = false;
                ResetToPending(*job);
                job->Refresh();
            }
            RememberEditedOptions(selection);
            co_await WarnSpecialReplacementExtensionsAsync(editable);
            if (!self)
                co_return;
        }
    }
    RefreshSelection();
}

QCoro::Task<bool> Workspace::ConfirmReplacementAsync(JobList tasks)
{
    if (m_replacementConfirmed)
        co_return true;
    QPointer<Workspace> self(this);
    ReplacementConfirmation confirmation;
    confirmation.Count = int(tasks.size());
    for (const JobPtr &job : std::as_const(tasks))
        confirmation.Paths.append(job->Path);
    const bool yes = co_await m_prompts.ConfirmReplacementAsync(confirmation);
    if (yes && self)
        m_replacementConfirmed = true;
    co_return yes;
}

QCoro::Task<> Workspace::WarnSpecialReplacementExtensionsAsync(JobList tasks)
{
    QStringList extensions;
    for (const JobPtr &job : std::as_const(tasks)) {
        const QString extension = PathTemplates::ExtensionOf(job->Path);
        if (extension.isEmpty() || PathTemplates::IsCommonReplacementContainer(job->Path))
            continue;
        const QString key = extension.toCaseFolded();
        if (m_warnedExtensions.contains(key))
            continue;
        m_warnedExtensions.insert(key);
        extensions.append(extension);
    }
    if (extensions.isEmpty())
        co_return;
    co_await m_prompts.ShowMessageAsync(
        QStringLiteral("特殊封装格式提醒"),
        QStringLiteral("以下扩展名不是常用的视频输出封装：") + extensions.join(QStringLiteral("、"))
            + QStringLiteral(
                "\n\n替换时会保持原文件名和扩展名，但视频、音频编码仍严格使用当前任务设置。"
                "若该封装不支持当前编码，FFmpeg会停止任务，原文件不会被删除。"));
}

EncodeOptions Workspace::OptionsForNewFile(const MediaInfo &info) const
{
    if (LastEditedOptions) {
        EncodeOptions options = *LastEditedOptions;
        if (info.AudioCount <= 0 && options.Audio && options.AudioMode == AudioMode::Copy)
            options.Audio = false;
        return options;
    }
    EncodeOptions options;
    options.Video = info.HasVideo;
    options.Audio = info.AudioCount > 0;
    options.SetQualityMode(Settings.PreferCrf);
    return options;
}

QCoro::Task<JobList> Workspace::AddFilesAsync(QStringList paths)
{
    JobList added;
    if (m_adding)
        co_return added;
    QPointer<Workspace> self(this);
    m_adding = true;
    RefreshSelection();
    // Whatever happens, the flag is cleared and the front ends refreshed.
    struct Finally
    {
        QPointer<Workspace> workspace;
        ~Finally()
        {
            if (workspace) {
                workspace->m_adding = false;
                workspace->RefreshSelection();
            }
        }
    } finally {self};

    const QString ffprobe = ProcessRunner::FindTool(Settings.Ffprobe, QStringLiteral("ffprobe"));
    // An index loop: range-for over coroutine state across co_await trips GCC 12.
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QFileInfo file(paths.at(index));
        if (!file.isFile())
            continue;
        const JobPtr running = RunningTask();
        if (running
            && PathTemplates::Canonical(file.absoluteFilePath())
                    .compare(PathTemplates::Canonical(running->Path), Qt::CaseInsensitive)
                == 0) {
            SetStatus(QStringLiteral("正在处理的源文件不能重复追加。"));
            continue;
        }
        auto job = std::make_shared<MediaJob>(file.absoluteFilePath());
        m_tasks->Append(job);
        job->SourceBytes = file.size();
        added.append(job);
        // The outcome comes back as a value: no try block spans the co_await (GCC 12 mishandles
        // locals of a coroutine when one does inside a loop).
        struct ProbeOutcome
        {
            std::optional<MediaInfo> Info;
            QString Error;
        };
        const QString jobPath = job->Path;
        auto probe = [ffprobe, jobPath]() -> ProbeOutcome {
            try {
                return {MediaProbe(ffprobe).ReadAsync(jobPath, {}), {}};
            } catch (const OperationCanceled &) {
                return {std::nullopt, QStringLiteral("读取媒体超时。")};
            } catch (...) {
                return {std::nullopt, FailureMessage(std::current_exception())};
            }
        };
        QCoro::Task<ProbeOutcome> probing = RunInBackground(std::move(probe));
        ProbeOutcome outcome = co_await probing;
        if (!self)
            co_return added;
        if (outcome.Info) {
            job->Info = std::move(outcome.Info);
            job->Options = OptionsForNewFile(*job->Info);
            job->Status = job->Skipped ? QStringLiteral("不处理") : QStringLiteral("待处理");
        } else {
            job->Error = outcome.Error;
            job->Status = QStringLiteral("探测失败");
            job->StatusKind = QStringLiteral("error");
        }
        job->Refresh();
    }
    if (!added.isEmpty())
        emit SelectRequested({added.first()});
    SetStatus(QStringLiteral("已添加 ") + QString::number(added.size()) + QStringLiteral(" 项"));
    co_return added;
}

QString Workspace::ToggleSkipped(const Selection &selection)
{
    if (m_adding)
        return {};
    JobList targets = EditableSelection(selection);
    targets.removeIf([](const JobPtr &j) { return j->Completed; });
    if (targets.isEmpty())
        return {};
    const bool unskip
        = std::all_of(targets.cbegin(), targets.cend(), [](const JobPtr &j) { return j->Skipped; });
    for (const JobPtr &job : std::as_const(targets)) {
        if (unskip) {
            job->Skipped = false;
            ResetToPending(*job);
        } else {
            job->Skipped = true;
            job->Status = QStringLiteral("不处理");
            job->StatusKind = QStringLiteral("skip");
        }
        // The probe's message stays with a task that has no media facts.
        if (job->Info)
            job->Error.clear();
        job->Refresh();
    }
    RefreshSelection();
    return unskip ? QStringLiteral("不处理此任务") : QStringLiteral("需处理此任务");
}

JobList Workspace::DuplicateSelected(const Selection &selection)
{
    JobList copies;
    const JobList originals = EditableSelection(selection);
    if (originals.isEmpty() || m_adding)
        return copies;
    for (const JobPtr &original : originals) {
        auto copy = std::make_shared<MediaJob>(original->Path);
        copy->Info = original->Info;
        copy->SourceBytes = original->SourceBytes;
        copy->Options = original->Options;
        if (original->Info) {
            copy->Status = QStringLiteral("待处理");
            copy->StatusKind = QStringLiteral("normal");
        } else {
            copy->Status = QStringLiteral("探测失败");
            copy->StatusKind = QStringLiteral("error");
            copy->Error = original->Error;
        }
        copies.append(copy);
    }
    m_tasks->Insert(m_tasks->RowOf(originals.last().get()) + 1, copies);
    emit SelectRequested(copies);
    RefreshSelection();
    return copies;
}

void Workspace::RemoveSelected(const Selection &selection)
{
    if (m_adding)
        return;
    JobList doomed = selection.Tasks;
    const JobPtr running = RunningTask();
    doomed.removeIf([&running](const JobPtr &j) { return j == running; });
    m_tasks->Remove(doomed);
    RefreshSelection();
}

void Workspace::ClearList()
{
    if (m_adding)
        return;
    const MediaJob *running = RunningTask().get();
    m_tasks->RemoveIf([running](const MediaJob &j) { return &j != running; });
    RefreshSelection();
}

void Workspace::RetrySelected(const Selection &selection)
{
    for (const JobPtr &job : EditableSelection(selection)) {
        job->Completed = false;
        ResetToPending(*job);
        if (job->Info)
            job->Error.clear();
        job->Refresh();
    }
    RefreshSelection();
}

} // namespace tuk
