// Running the self-test and ending it.
#include "selftest/SmokeTest.h"

#include "app/AppSession.h"
#include "selftest/SmokeRun.h"
#include "selftest/SmokeWindowWalk.h"
#include "storage/UsageStore.h"
#include "ui/MainWindow.h"
#include "ui/StartupOptions.h"

#include <QDateTime>
#include <QTimer>

#include <cstdio>

namespace tuk::selftest {

SmokeTest::SmokeTest(ui::MainWindow &window, QString directory)
    : m_window(window)
    , m_run(std::make_unique<SmokeRun>(window, std::move(directory)))
{ }

SmokeTest::~SmokeTest() = default;

void SmokeTest::Start()
{
    // From the event loop, not from inside the window's opening.
    QTimer::singleShot(0, &m_window, [this] { RunSmokeAsync(); });
}

QCoro::Task<> SmokeTest::RunSmokeAsync()
{
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    // The geometry the window was restored from, before this run changes it.
    const WindowSettings stored = m_window.Session().Store().LoadWindow();
    QString failure;
    try {
        SmokeWindowWalk walk(*m_run, stored);
        co_await walk.RunAsync();
    } catch (...) {
        failure = ui::FailureText(std::current_exception());
    }
    const double seconds = (QDateTime::currentMSecsSinceEpoch() - started) / 1000.0;
    if (!failure.isEmpty()) {
        Fail(failure);
        std::fprintf(stderr, "tukpress: 自检失败（%s，%.1f 秒）：%s\n", qPrintable(m_run->Stage()),
                     seconds, qPrintable(failure));
    } else {
        std::fprintf(stderr, "tukpress: 自检通过（%.1f 秒）\n", seconds);
    }
    m_finished = true;
    // After a failure during a run, the runner closes the window once the run has stopped.
    if (!m_window.Session().Runner().IsRunning())
        m_window.close();
}

void SmokeTest::Fail(const QString &text)
{
    m_failed = true;
    try {
        m_run->Report().WriteFailure(m_run->Stage(), text);
    } catch (...) {
        std::fprintf(stderr, "tukpress: %s\n",
                     qPrintable(ui::FailureText(std::current_exception())));
    }
    WindowDriver::CloseOpenWindows();
    // A running queue is stopped first; the window closes itself when it has ended.
    QueueRunner &runner = m_window.Session().Runner();
    if (runner.IsRunning())
        runner.StopForClose();
}

} // namespace tuk::selftest
