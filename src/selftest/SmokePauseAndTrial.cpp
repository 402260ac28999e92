// The self-test's pause and resume of a real encoder and its HDR trial.
#include "selftest/SmokePauseAndTrial.h"

#include "app/AppSession.h"
#include "app/Background.h"
#include "core/MediaJob.h"
#include "core/MediaProbe.h"
#include "core/ProcessResult.h"
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "platform/TukError.h"
#include "selftest/SmokeMedia.h"
#include "selftest/SmokeOutputBar.h"
#include "selftest/SmokePanel.h"
#include "selftest/SmokeRun.h"
#include "selftest/SmokeTaskMenu.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <atomic>
#include <cmath>
#include <memory>

namespace tuk::selftest {

namespace {

// Dialog titles that the trial waits for; the failed title is checked first once either dialog
// appears.
const QString trialTitle = QStringLiteral("试压一段");
const QString trialDoneTitle = QStringLiteral("试压完成");
const QString trialFailedTitle = QStringLiteral("试压失败");
// 180,000 ms, the three minutes that the timeout message states.
constexpr int trialLimitMs = 180'000;

// Returns only file names, sorted by name and matching the trial output pattern; callers join them
// with m_run.File.
QStringList TrialOutputs(const QString &directory)
{
    return QDir(directory).entryList({QStringLiteral("trial_trial-source*试压*.mp4")}, QDir::Files,
                                     QDir::Name);
}

} // namespace

SmokePauseAndTrial::SmokePauseAndTrial(SmokeRun &run)
    : m_run(run)
{ }

// The steps run in order, and WriteUpgradeResult is reached only after the pause test, the trial
// and the output checks have all finished.
QCoro::Task<> SmokePauseAndTrial::RunAsync()
{
    co_await PauseAndResumeAsync();
    const JobPtr task = co_await AddTrialSourceAsync();
    co_await TrialAsync(task);
    co_await CheckTrialOutputAsync(task);
    m_run.Report().WriteUpgradeResult();
}

QCoro::Task<> SmokePauseAndTrial::PauseAndResumeAsync()
{
    const QString ffmpeg = m_run.Tool(QStringLiteral("ffmpeg"));
    // -re makes ffmpeg read the 2 s lavfi input in real time, so the run takes about two seconds;
    // the output goes to the null muxer and is discarded.
    const QStringList arguments {QStringLiteral("-v"),
                                 QStringLiteral("error"),
                                 QStringLiteral("-re"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=s=160x96:r=25:d=2"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("null"),
                                 QStringLiteral("-")};
    // The RunControl and the finished flag are shared between this coroutine and the background
    // job; the flag is atomic because the job sets it on another thread while this coroutine reads
    // it here.
    auto control = std::make_shared<RunControl>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto run = [ffmpeg, arguments, control, finished] {
        const ProcessResult result
            = ProcessRunner::Run(ffmpeg, arguments, RunContext {{}, control.get()});
        *finished = true;
        return result;
    };
    QCoro::Task<ProcessResult> running = RunInBackground(std::move(run));
    // Gives the child 250 ms to start before it is paused.
    auto pending1 = WindowDriver::Pause(250);
    co_await pending1;
    // Each Toggle flips the pause: this one pauses, and the one after the long wait resumes.
    control->Toggle();
    Check(control->IsPaused() && !*finished, QStringLiteral("编码进程暂停后状态不对或已结束"));
    // Two seconds of real-time input: a child that really stopped is still there afterwards.
    auto pending2 = WindowDriver::Pause(2500);
    co_await pending2;
    Check(!*finished, QStringLiteral("编码进程暂停期间仍在运行并已结束"));
    control->Toggle();
    Check(!control->IsPaused(), QStringLiteral("编码进程没有继续"));
    // Awaiting the background task yields the child's result once it has finished after resuming.
    const ProcessResult result = co_await running;
    Check(result.ExitCode == 0,
          QStringLiteral("暂停并继续后的编码进程失败：") + result.Error.trimmed());
}

// Clears old trial outputs, makes the HDR10 source, drops it in, selects it, sets the trial
// template and makes sure HDR-to-SDR is on.
QCoro::Task<JobPtr> SmokePauseAndTrial::AddTrialSourceAsync()
{
    // Trial files of earlier runs go first: this run must make exactly one.
    for (const QString &old : TrialOutputs(m_run.Directory()))
        QFile::remove(m_run.File(old));
    const QString source = m_run.File(QStringLiteral("trial-source.mkv"));
    const SmokeMedia media(m_run.Tool(QStringLiteral("ffmpeg")));
    co_await media.MakeTrialSourceAsync(source);
    // The file is added through the same drop path that a user would use, and it must be
    // recognised as HDR.
    const JobPtr task = co_await m_run.DropFileAsync(source);
    Check(task->Info() && task->Info()->Hdr(),
          QStringLiteral("HDR10试压样片没有被识别为HDR：") + task->Error());
    // Selecting only this task makes the output bar and the panel act on it alone.
    m_run.SelectOnly(task);
    SmokeOutputBar bar(m_run);
    const QString trialTemplate = m_run.Template(QStringLiteral("trial_{name}.{f}"));
    co_await bar.TypeTemplateAsync(task, trialTemplate);
    SmokePanel panel(m_run);
    // Clicked only while the option is off, because a click on a check box that is already ticked
    // would untick it.
    if (!task->Options().HdrToSdr) {
        auto pending3 = panel.ClickAsync(
            QStringLiteral("HDR 转 SDR"), task, [](const EncodeOptions &o) { return o.HdrToSdr; },
            QStringLiteral("勾选“HDR 转 SDR”未生效"));
        co_await pending3;
    }
    co_return task;
}

QCoro::Task<> SmokePauseAndTrial::TrialAsync(JobPtr task)
{
    SmokeTaskMenu menu(m_run);
    QMenu *open = co_await menu.OpenAsync(task);
    WindowDriver::ChooseMenuEntry(open, QStringLiteral("试压一段…"),
                                  QStringLiteral("任务菜单中没有可用的“试压一段…”"));
    auto pending4 = WindowDriver::WaitForDialog(
        trialTitle, QStringLiteral("选择“试压一段…”后没有打开试压对话框"), 5000);
    QDialog *dialog = co_await pending4;

    WindowDriver &driver = m_run.Driver();
    QLineEdit *start = driver.RequireField(QStringLiteral("trial-start"),
                                           QStringLiteral("试压对话框没有开始时间框"), dialog);
    QLineEdit *end = driver.RequireField(QStringLiteral("trial-end"),
                                         QStringLiteral("试压对话框没有结束时间框"), dialog);
    // 00:00:01 to 00:00:02 gives a 1 s piece, so the dialog must show "试压片段时长：0分1秒".
    WindowDriver::TypeInto(start, QStringLiteral("00:00:01"), false);
    WindowDriver::TypeInto(end, QStringLiteral("00:00:02"), false);
    QAbstractButton *confirm = driver.RequireButton(
        QStringLiteral("试压"), QStringLiteral("试压对话框没有“试压”按钮"), dialog);
    auto *duration = driver.Named<QLabel>(QStringLiteral("trial-duration"), dialog);
    Check(confirm->isEnabled() && duration
              && duration->text() == QStringLiteral("试压片段时长：0分1秒"),
          QStringLiteral("输入 00:00:01 至 00:00:02 后试压对话框不接受：")
              + (duration ? duration->text() : QString()));
    // The picture is taken once the typed times have been laid out.
    WindowDriver::Render(dialog, m_run.File(QStringLiteral("native-trial.png")));
    WindowDriver::Click(confirm);

    // The wait ends on whichever dialog appears first, done or failed, within trialLimitMs.
    auto pending6 = WindowDriver::WaitUntil(
        [] {
            return WindowDriver::OpenDialog(trialDoneTitle) != nullptr
                || WindowDriver::OpenDialog(trialFailedTitle) != nullptr;
        },
        QStringLiteral("试压在3分钟内没有完成"), trialLimitMs);
    co_await pending6;
    // A failure dialog becomes a TukError carrying its visible texts.
    if (QDialog *failed = WindowDriver::OpenDialog(trialFailedTitle)) {
        throw TukError::invalidOperation(QStringLiteral("试压失败：")
                                         + WindowDriver::VisibleTexts(failed));
    }
    auto pending7 = WindowDriver::WaitForDialog(trialDoneTitle,
                                                QStringLiteral("试压完成对话框没有打开"), 5000);
    QDialog *done = co_await pending7;
    WindowDriver::Click(driver.RequireButton(QStringLiteral("关闭"),
                                             QStringLiteral("试压完成对话框没有“关闭”按钮"), done));
    // After the done dialog is closed, the wait allows up to 10 s for it to disappear and for the
    // runner to stop running.
    QueueRunner *runner = &m_run.Session().Runner();
    auto pending8 = WindowDriver::WaitUntil(
        [runner] {
            return WindowDriver::OpenDialog(trialDoneTitle) == nullptr && !runner->IsRunning();
        },
        QStringLiteral("关闭试压完成对话框后试压运行没有结束"), 10000);
    co_await pending8;
}

// Checks that there is exactly one trial file, that the task is untouched, and that the piece is 1
// s long and no longer HDR.
QCoro::Task<> SmokePauseAndTrial::CheckTrialOutputAsync(JobPtr task)
{
    const QStringList outputs = TrialOutputs(m_run.Directory());
    // Exactly one, because AddTrialSourceAsync removed the outputs of earlier runs.
    Check(outputs.size() == 1,
          QStringLiteral("应有且只有一个试压文件 trial_trial-source*试压*.mp4，实有%1个")
              .arg(outputs.size()));
    // A trial must leave the task pending: not completed, source not replaced, and status "待处理".
    Check(!task->Completed() && !task->SourceReplaced()
              && task->Status() == QStringLiteral("待处理"),
          QStringLiteral("试压后任务不再是待处理：") + task->Status());
    Check(QFileInfo(task->Path()).isFile(), QStringLiteral("试压后原文件不在了：") + task->Path());

    const QString output = m_run.File(outputs.first());
    const MediaProbe probe(m_run.Tool(QStringLiteral("ffprobe")));
    // The probe and the path are copied into the lambda, which reads the file off the UI thread.
    auto read = [probe, output] {
        return probe.Read(output);
    };
    QCoro::Task<MediaInfo> reading = RunInBackground(std::move(read));
    const MediaInfo info = co_await reading;
    // The piece should last 2 − 1 = 1 s with 0.2 s of slack: 0.85 s passes, 0.75 s fails.
    Check(std::abs(info.Duration - 1.0) <= 0.2,
          QStringLiteral("试压文件时长应为1秒（±0.2秒），实为%1秒").arg(info.Duration));
    // With HDR-to-SDR on, the output must not be HDR; the message reports the transfer that was
    // found.
    Check(!info.Hdr(),
          QStringLiteral("试压文件仍是HDR（") + info.Transfer
              + QStringLiteral("），没有映射为SDR"));
}

} // namespace tuk::selftest
