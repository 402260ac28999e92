// The built-in self-test ("--smoke-test DIR"): started when the main window has opened, it
// runs both halves against the real window and tools, writes its result files into DIR and
// closes the window; a failure writes "native-failure.txt" with the stage that was running.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tuk::ui {
class MainWindow;
}

namespace tuk::selftest {

class SmokeRun;

class SmokeTest
{
public:
    SmokeTest(ui::MainWindow &window, QString directory);
    ~SmokeTest();

    // Starts the test; it runs on the window's event loop.
    void Start();
    bool Finished() const { return m_finished; }
    bool Failed() const { return m_failed; }

private:
    QCoro::Task<> RunSmokeAsync();
    void Fail(const QString &text);

    ui::MainWindow &m_window;
    std::unique_ptr<SmokeRun> m_run;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace tuk::selftest
