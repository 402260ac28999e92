// The self-test's encode.
#include "selftest/SmokeEncode.h"

#include "app/AppSession.h"
#include "core/MediaJob.h"
#include "platform/TukError.h"
#include "selftest/SmokeRun.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QFileInfo>
#include <QLabel>

#include <chrono>
#include <memory>
#include <optional>

namespace tuk::selftest {

namespace {

// Five minutes, the limit that the failure message at the end of the wait states.
constexpr int encodeLimitMs = 300'000;

// True only for an output whose video encoding is h264 in any letter case, whose pixel format is
// yuvj420p or yuv420p, and whose range is "pc"; the range field, not the pixel format name,
// decides full range.
bool IsFullRange8Bit420H264(const MediaInfo &info)
{
    return info.VideoEncoding.compare(QStringLiteral("h264"), Qt::CaseInsensitive) == 0
        && (info.PixelFormat == QStringLiteral("yuvj420p")
            || info.PixelFormat == QStringLiteral("yuv420p"))
        && info.Range == QStringLiteral("pc");
}

} // namespace

SmokeEncode::SmokeEncode(SmokeRun &run)
    : m_run(run)
{ }

QCoro::Task<> SmokeEncode::RunQueueAsync(JobPtr task)
{
    // The picture from before the click shows the window's state before the run.
    WindowDriver::Render(&m_run.Window(), m_run.File(QStringLiteral("native-before.png")));
    auto *start = m_run.Driver().Named<QAbstractButton>(QStringLiteral("start"));
    Check(start != nullptr && start->isEnabled(), QStringLiteral("“开始编码”按钮不可用"));

    QueueRunner &runner = m_run.Session().Runner();
    // A run that ends within the click itself has ended before anything could wait for it.
    auto endedAtOnce = std::make_shared<bool>(false);
    // The connection exists only around the click: it is made before Click and removed right after
    // it, so the flag records only an end that happens inside the click; any later end is awaited
    // through qCoro below. The flag sits in a shared_ptr so that the lambda holds its own
    // reference to it.
    const QMetaObject::Connection connection
        = QObject::connect(&runner, &QueueRunner::RunEnded, &m_run.Window(),
                           [endedAtOnce](bool) { *endedAtOnce = true; });
    WindowDriver::Click(start);
    QObject::disconnect(connection);
    // A queue that is still running or one that has already ended both count as started; neither
    // one means the click did nothing.
    Check(runner.IsRunning() || *endedAtOnce, QStringLiteral("点击“开始编码”后队列没有开始"));
    if (!*endedAtOnce) {
        auto pending1
            = qCoro(&runner, &QueueRunner::RunEnded, std::chrono::milliseconds(encodeLimitMs));
        // With a timeout, the signal await yields an empty optional when RunEnded does not arrive
        // within encodeLimitMs; the bool the signal carries is not inspected.
        const std::optional<bool> ended = co_await pending1;
        Check(ended.has_value(), QStringLiteral("编码在5分钟内没有结束：") + task->Status());
    }
    // The window has refreshed the finished row and panes when the run ended; the picture
    // waits for their layouts.
    WindowDriver::Render(&m_run.Window(), m_run.File(QStringLiteral("native-main.png")));
}

// Checks the finished task and the output pane, then checks that the source file itself now holds
// new content.
QCoro::Task<> SmokeEncode::CheckReplacedOutputAsync(JobPtr task, QString sourceSha256)
{
    // The message uses the task's error, or its status when the error is empty.
    Check(task->Completed(),
          QStringLiteral("编码失败：")
              + (task->Error().isEmpty() ? task->Status() : task->Error()));
    Check(task->OutputInfo() && IsFullRange8Bit420H264(*task->OutputInfo()),
          QStringLiteral("实际输出信息或全范围8bit420校验没有正确显示"));
    Check(task->OutputInfo()->Path == task->LastOutput(),
          QStringLiteral("输出信息没有指向最后的输出文件：") + task->OutputInfo()->Path);
    Check(task->OutputBytes() > 0, QStringLiteral("输出大小没有记录"));

    const QString paneFailure = QStringLiteral("输出信息栏没有显示“输出 · ”和H.264");
    auto *title = m_run.Driver().Named<QLabel>(QStringLiteral("output-title"));
    auto *text = m_run.Driver().Named<QLabel>(QStringLiteral("output-text"));
    Check(title && text, paneFailure + QStringLiteral("（找不到输出信息栏）"));
    // Waits up to 5000 ms for the pane: the title must start with "输出 · ", and "H.264" may appear
    // in either the title or the text.
    auto pending3 = WindowDriver::WaitUntil(
        [title, text] {
            return title->text().startsWith(QStringLiteral("输出 · "))
                && (title->text() + text->text()).contains(QStringLiteral("H.264"));
        },
        paneFailure, 5000);
    bool shown = true;
    // A TukError from the wait only clears `shown`, so the failure below can report the pane's
    // actual texts in its message.
    try {
        co_await pending3;
    } catch (const TukError &) {
        shown = false;
    }
    // What the pane shows when the wait gave up.
    Check(shown, paneFailure + QStringLiteral("：") + title->text() + u'\n' + text->text());

    const QString replacedFailure = QStringLiteral("原文件没有被原位替换：") + task->Error();
    // Replacement in place means SourceReplaced is set and the last output is the task's own path;
    // the file must also exist, and its hash must differ from `sourceSha256` taken before the run,
    // where an empty hash fails too.
    Check(task->SourceReplaced() && task->LastOutput() == task->Path(), replacedFailure);
    Check(QFileInfo(task->Path()).isFile(), replacedFailure);
    const QString after = FileSha256(task->Path());
    Check(!after.isEmpty() && after != sourceSha256,
          replacedFailure + QStringLiteral("（文件内容未变）"));
}

} // namespace tuk::selftest
