// The self-test's walk through the window.
#include "selftest/SmokeWindowWalk.h"

#include "app/AppSession.h"
#include "core/MediaJob.h"
#include "selftest/SmokeDialogs.h"
#include "selftest/SmokeEncode.h"
#include "selftest/SmokeMedia.h"
#include "selftest/SmokeOutputBar.h"
#include "selftest/SmokePanel.h"
#include "selftest/SmokePauseAndTrial.h"
#include "selftest/SmokeRun.h"
#include "selftest/SmokeStorage.h"
#include "selftest/SmokeTaskMenu.h"
#include "storage/UsageStore.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QMenu>

namespace tuk::selftest {

// The stored geometry is kept as a copy, from before the walk moves the window in FinishAsync.
SmokeWindowWalk::SmokeWindowWalk(SmokeRun &run, WindowSettings stored)
    : m_run(run)
    , m_stored(stored)
{ }

QCoro::Task<> SmokeWindowWalk::RunAsync()
{
    // Each EnterStage names what a failure is reported under: SmokeTest writes the current stage
    // into the failure file.
    m_run.EnterStage(QStringLiteral("startup"));
    Check(QDir().mkpath(m_run.Directory()),
          QStringLiteral("无法创建自检目录：") + m_run.Directory());
    // Old results are removed before any check, so a leftover result file cannot pass for this
    // run's.
    m_run.Report().ClearOutcome();

    m_run.EnterStage(QStringLiteral("user preset storage"));
    SmokeStorage storage(m_run);
    // Only the path is kept; ApplyPresetsAsync later expects the task's UserPresetId to equal it.
    m_presetPath = storage.SaveTestPreset().Path;
    storage.FillOldLogs();
    storage.CheckLegacyFixture();
    // The geometry is checked here, before FinishAsync moves and resizes the window.
    storage.CheckRestoredGeometry(m_stored);
    // One task carries the whole first half: presets, typed values, menu, replacement and encode
    // all act on it.
    const JobPtr task = co_await AddSampleAsync();
    co_await ApplyPresetsAsync(task);
    co_await TypeCustomValuesAsync(task);

    m_run.EnterStage(QStringLiteral("session inheritance"));
    CheckSessionInheritance(task);

    co_await ContextMenuAsync(task);
    // The template menu is looked at before replacement is armed.
    SmokeOutputBar bar(m_run);
    co_await bar.CheckTemplateMenuAsync();
    // Replacement is turned on before the encode, so the output goes in place of the source; the
    // hash taken in AddSampleAsync is what the output check compares against.
    co_await ReplacementAsync(task);
    co_await EncodeAsync(task);

    m_run.EnterStage(QStringLiteral("1.0.0 workflows"));
    SmokePauseAndTrial pauseAndTrial(m_run);
    co_await pauseAndTrial.RunAsync();
    // Statistics and logs are checked only after both the encode and the trial have run.
    storage.CheckStatisticsAndLogs();
    // The result file is written last, so it exists only when every step before it passed.
    co_await FinishAsync(task);
}

QCoro::Task<JobPtr> SmokeWindowWalk::AddSampleAsync()
{
    const QString sample = m_run.File(QStringLiteral("sample.mkv"));
    const SmokeMedia media(m_run.Tool(QStringLiteral("ffmpeg")));
    co_await media.MakeSampleAsync(sample);
    // The sample is hashed before it is dropped, while nothing in the window can have touched it
    // yet.
    m_sourceSha256 = FileSha256(sample);
    const JobPtr task = co_await m_run.DropFileAsync(sample);
    // The probed sample must be yuvj420p with range "pc"; if the generated sample is not
    // full-range, the check fails as a generation failure.
    Check(task->Info() && task->Info()->PixelFormat == QStringLiteral("yuvj420p")
              && task->Info()->Range == QStringLiteral("pc"),
          QStringLiteral("原生全范围录屏回归样片生成失败"));
    // The task is selected so that the panel clicks that follow apply to it.
    m_run.SelectOnly(task);
    co_return task;
}

QCoro::Task<> SmokeWindowWalk::ApplyPresetsAsync(JobPtr task)
{
    SmokePanel panel(m_run);
    const QString shareLarge = QStringLiteral("互联网分享（大）");
    const QString shareLargeFailure = QStringLiteral("选择“互联网分享（大）”未生效");
    co_await panel.ChoosePresetAsync(shareLarge, shareLargeFailure);
    // Choosing the preset alone is not checked; clicking "h264" is followed by a wait for
    // ShareLarge, GPU and H.264 together.
    auto pending1 = panel.ClickAsync(
        QStringLiteral("h264"), task,
        [](const EncodeOptions &o) {
            return o.Preset == Preset::ShareLarge && o.Engine == Engine::Gpu
                && o.Codec == VideoCodec::H264;
        },
        QStringLiteral("互联网分享（大）预设或GPU编码设置未生效"));
    co_await pending1;
    SmokeOutputBar bar(m_run);
    const QString outputTemplate = m_run.Template(QStringLiteral("output_{name}.{f}"));
    co_await bar.TypeTemplateAsync(task, outputTemplate);

    const QString presetFailure = QStringLiteral("从预设列表应用用户预设未生效");
    const QString presetName = SmokeStorage::PresetName();
    // Applying the user preset afterwards replaces those values. The wait needs quality 29, H.264,
    // and the preset's file path recorded as UserPresetId.
    co_await panel.ChoosePresetAsync(presetName, presetFailure);
    // The path is copied so that the lambda captures a value, not this.
    const QString presetPath = m_presetPath;
    auto pending2 = WindowDriver::WaitUntil(
        [task, presetPath] {
            const EncodeOptions &o = task->Options();
            return o.Quality == Decimal(29) && o.Codec == VideoCodec::H264
                && o.UserPresetId == presetPath;
        },
        presetFailure + QStringLiteral("：质量应为29、编码H.264并带预设标记"), 5000);
    co_await pending2;
}

QCoro::Task<> SmokeWindowWalk::TypeCustomValuesAsync(JobPtr task)
{
    SmokePanel panel(m_run);
    CustomEntry crf {QStringLiteral("CRF"),
                     QStringLiteral("custom-crf"),
                     QStringLiteral("自定"),
                     QStringLiteral("31"),
                     QStringLiteral("31"),
                     [](const EncodeOptions &o) { return o.Quality == Decimal(31) && o.CustomCrf; },
                     QStringLiteral("原生自定义CRF输入未生效")};
    co_await panel.TypeCustomAsync(task, crf);
    // A fixed bitrate is held as a negative quality: typing "7.5" must leave Quality at −7.5 with
    // CustomBitrate set.
    CustomEntry bitrate {QStringLiteral("固定码率"),
                         QStringLiteral("custom-bitrate"),
                         QStringLiteral("自定"),
                         QStringLiteral("7.5"),
                         QStringLiteral("7.5"),
                         [](const EncodeOptions &o) {
                             return o.Quality == Decimal::mustParse(u"-7.5") && o.CustomBitrate;
                         },
                         QStringLiteral("原生自定义码率输入未生效")};
    co_await panel.TypeCustomAsync(task, bitrate);
    // The text "30帧" is typed, yet the predicate wants FrameRate 30, so the characters that are
    // not part of the number must not reach the option.
    CustomEntry frameRate {
        QString(),
        QStringLiteral("custom-framerate"),
        QStringLiteral("自定"),
        QStringLiteral("30帧"),
        QStringLiteral("30"),
        [](const EncodeOptions &o) { return o.FrameRate == Decimal(30) && o.CustomFrameRate; },
        QStringLiteral("原生自定帧率输入过滤或应用未生效")};
    co_await panel.TypeCustomAsync(task, frameRate);
    CustomEntry audio {QString(),
                       QStringLiteral("custom-audio-bitrate"),
                       QStringLiteral("音频 自定"),
                       QStringLiteral("224kbps"),
                       QStringLiteral("224"),
                       [](const EncodeOptions &o) {
                           return o.AudioMode == AudioMode::Custom
                               && o.CustomAudioBitrate == Decimal(224);
                       },
                       QStringLiteral("原生自定音频编码或码率未生效")};
    co_await panel.TypeCustomAsync(task, audio);
}

void SmokeWindowWalk::CheckSessionInheritance(const JobPtr &task)
{
    AppSession &session = m_run.Session();
    Check(task->Info().has_value(),
          QStringLiteral("样片任务没有媒体信息，无法检查新任务继承的参数"));
    // A new file with this task's media info must get options equal to the task's current ones,
    // including every typed custom value.
    const EncodeOptions inherited = session.Adder().OptionsForNewFile(*task->Info());
    Check(inherited == task->Options(), QStringLiteral("会话内最后修改参数未供新任务继承"));
}

QCoro::Task<> SmokeWindowWalk::ContextMenuAsync(JobPtr task)
{
    SmokeTaskMenu menu(m_run);
    m_run.EnterStage(QStringLiteral("context menu first open"));
    // The stage is renamed before each of the three steps, so a timeout names the exact step.
    QMenu *open = co_await menu.OpenAsync(task);
    m_run.EnterStage(QStringLiteral("context menu skip lookup"));
    co_await menu.SkipAsync(task, open);
    m_run.EnterStage(QStringLiteral("context menu restore lookup"));
    co_await menu.RestoreAsync(task);
}

QCoro::Task<> SmokeWindowWalk::ReplacementAsync(JobPtr task)
{
    SmokeOutputBar bar(m_run);
    m_run.EnterStage(QStringLiteral("replacement confirmation"));
    co_await bar.ConfirmReplacementAsync(task);
    m_run.EnterStage(QStringLiteral("replacement second enable"));
    co_await bar.ReenableReplacementAsync(task);
}

QCoro::Task<> SmokeWindowWalk::EncodeAsync(JobPtr task)
{
    m_run.EnterStage(QStringLiteral("encoding"));
    SmokePanel panel(m_run);
    // The first predicate only asks for a quality of at least 0, which is enough to tell CRF mode
    // from the negative bitrate left by the typed 7.5.
    auto pending3 = panel.ClickAsync(
        QStringLiteral("CRF"), task, [](const EncodeOptions &o) { return o.Quality >= Decimal(0); },
        QStringLiteral("切换到CRF未生效"));
    co_await pending3;
    // "CRF 30" must set 30 and clear CustomCrf, so the typed 31 no longer counts as custom.
    auto pending4 = panel.ClickAsync(
        QStringLiteral("CRF 30"), task,
        [](const EncodeOptions &o) { return o.Quality == Decimal(30) && !o.CustomCrf; },
        QStringLiteral("选择“CRF 30”未生效"));
    co_await pending4;
    SmokeEncode encode(m_run);
    // The queue is run, then the replaced output is compared with the source hash taken before the
    // drop.
    co_await encode.RunQueueAsync(task);
    co_await encode.CheckReplacedOutputAsync(task, m_sourceSha256);
    SmokeDialogs dialogs(m_run);
    // The about and settings dialogs are checked after the encode, once a successful file has been
    // counted.
    co_await dialogs.CheckAboutAsync();
    co_await dialogs.CheckSettingsAsync();
}

QCoro::Task<> SmokeWindowWalk::FinishAsync(JobPtr task)
{
    ui::MainWindow &window = m_run.Window();
    Check(window.windowTitle() == QStringLiteral("Tuk快转码"),
          QStringLiteral("窗口中文标题没有生效"));
    // The window is moved and resized programmatically, then the wait below checks that the
    // display really placed it there.
    window.move(40, 50);
    window.resize(1160, 780);
    // The window remembers its place when the display has moved it there.
    ui::MainWindow *shown = &window;
    // Only a window exactly at (40, 50) with size 1160×780 ends the wait, within 5 s.
    auto pending5 = WindowDriver::WaitUntil(
        [shown] { return shown->pos() == QPoint(40, 50) && shown->size() == QSize(1160, 780); },
        QStringLiteral("窗口没有移到 (40, 50) 并改为 1160×780"), 5000);
    co_await pending5;
    AppSession &session = m_run.Session();
    // Settings are saved only once the window has reached that place and size.
    session.SaveSettings(session.Settings());

    UsageStore &store = session.Store();
    // The counters and GUID are read from the store after the whole run, and the status, error and
    // last output are taken from the task as it ends.
    const Usage usage = store.Read();
    FirstHalfResult result;
    result.Status = task->Status();
    result.Error = task->Error();
    result.Opens = usage.Opens;
    result.Total = usage.Total;
    result.Success = usage.Success;
    result.SavedKb = usage.SavedKb;
    result.Guid = store.Snapshot().GUID;
    result.LastOutput = task->LastOutput();
    m_run.Report().WriteResult(result);
}

} // namespace tuk::selftest
