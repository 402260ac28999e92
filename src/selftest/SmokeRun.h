// What every step of the self-test works with: the window and its session, the driver of its
// controls, the folder and its files, and the name of the stage that is running.
#pragma once

#include "app/TaskListModel.h"
#include "selftest/SmokeReport.h"
#include "selftest/WindowDriver.h"

#include <QCoroTask>
#include <QString>

namespace tuk {
class AppSession;
}

namespace tuk::ui {
class MainWindow;
}

namespace tuk::selftest {

class SmokeRun
{
public:
    SmokeRun(ui::MainWindow &window, QString directory);

    ui::MainWindow &Window() const { return m_window; }
    AppSession &Session() const;
    WindowDriver &Driver() { return m_driver; }
    const SmokeReport &Report() const { return m_report; }
    const QString &Directory() const { return m_directory; }
    QString File(const QString &name) const;
    // The directory joined with a template's file part, in the window's path form.
    QString Template(const QString &fileName) const;

    const QString &Stage() const { return m_stage; }
    void EnterStage(const QString &name) { m_stage = name; }

    // Drops the file on the window as a file manager does and waits until it is listed and
    // probed; the new task.
    QCoro::Task<JobPtr> DropFileAsync(QString path);
    // Clicks the task's row, so it alone is selected.
    void SelectOnly(const JobPtr &task);
    // The "ffmpeg" and "ffprobe" the window's settings lead to.
    QString Tool(const QString &name) const;

private:
    ui::MainWindow &m_window;
    WindowDriver m_driver;
    SmokeReport m_report;
    QString m_directory;
    QString m_stage;
};

} // namespace tuk::selftest
