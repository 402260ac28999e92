// The self-test's shared context.
#include "selftest/SmokeRun.h"

#include "app/AppSession.h"
#include "core/MediaJob.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"
#include "ui/MainWindow.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tuk::selftest {

// Members are built in declaration order, so m_report copies directory before m_directory moves
// from it. Reordering the fields in the header would give the report a moved-from, empty folder.
SmokeRun::SmokeRun(ui::MainWindow &window, QString directory)
    : m_window(window)
    , m_driver(window)
    , m_report(directory)
    , m_directory(std::move(directory))
    , m_stage(QStringLiteral("startup"))
{ }

AppSession &SmokeRun::Session() const
{
    return m_window.Session();
}

QString SmokeRun::File(const QString &name) const
{
    return QDir(m_directory).filePath(name);
}

QString SmokeRun::Template(const QString &fileName) const
{
    // The name may carry placeholders such as "{name}" and "{f}"; only the joined path is put into
    // the form the window shows, so it can be typed into the window and compared with what it
    // holds.
    return PathTemplates::NormalizeForDisplay(File(fileName));
}

QString SmokeRun::Tool(const QString &name) const
{
    const AppSettings &settings = Session().Settings();
    // Any name other than "ffmpeg" takes the ffprobe setting, and FindTool gets both the
    // configured value and the bare name.
    return ProcessRunner::FindTool(
        name == QStringLiteral("ffmpeg") ? settings.Ffmpeg : settings.Ffprobe, name);
}

QCoro::Task<JobPtr> SmokeRun::DropFileAsync(QString path)
{
    TaskListModel &tasks = Session().Workspace().Tasks();
    // The count from before the drop is how the wait below tells that a task was added.
    const int before = tasks.Count();
    const QString absolute = QFileInfo(path).absoluteFilePath();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(absolute)});
    const QPoint centre = m_window.rect().center();
    // Both events go synchronously through sendEvent at the window's centre. The drop is sent only
    // after the enter was accepted, as a real drag would require.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_window, &enter);
    Check(enter.isAccepted(), QStringLiteral("窗口不接受拖入的文件：") + absolute);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_window, &drop);

    Workspace &workspace = Session().Workspace();
    // The wait lasts up to 60 s because probing runs after the row appears. The references in the
    // lambda point into this coroutine's frame, which lives across the co_await.
    auto pending1 = WindowDriver::WaitUntil(
        [&tasks, &workspace, before] { return tasks.Count() > before && !workspace.IsAdding(); },
        QStringLiteral("拖入的文件没有加入任务列表或探测未结束：") + absolute, 60000);
    co_await pending1;
    // The new task is expected at the end of the list, and its absolute path must equal the
    // dropped one, so a reordering would fail here.
    const JobPtr task = tasks.At(tasks.Count() - 1);
    Check(task && QFileInfo(task->Path()).absoluteFilePath() == absolute,
          QStringLiteral("任务列表末尾不是拖入的文件：") + absolute);
    co_return task;
}

void SmokeRun::SelectOnly(const JobPtr &task)
{
    ui::TaskListView *list = m_window.Queue()->List();
    const int row = Session().Workspace().Tasks().RowOf(task.get());
    Check(row >= 0, QStringLiteral("任务不在列表中：") + task->Path());
    const QModelIndex index = list->model()->index(row, 0);
    // The row is scrolled into view first, because visualRect of a row outside the viewport gives
    // a point the click would miss.
    list->scrollTo(index);
    WindowDriver::Click(list->viewport(), list->visualRect(index).center());
    const JobList selected = list->SelectedTasks();
    // The check needs exactly one selected task, so a click that only added to an earlier
    // selection fails.
    Check(selected.size() == 1 && selected.first() == task,
          QStringLiteral("点击任务行没有选中该任务：") + task->Path());
}

} // namespace tuk::selftest
