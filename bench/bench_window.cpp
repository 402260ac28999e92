// Window figures with 10,000 probed tasks (offscreen): selecting all through the list's
// selection model with the window's refresh (task list, parameters panel, frame), one click of
// a choice in the parameters panel applied to every task with the window refreshed, painting a
// viewport of rows while scrolling, the resident memory each task costs the window beyond its
// facts, and the start-up of the real `tukpress` program to the first painted pixel of its window
// on an X server of its own (Xvfb) against a minimal Qt Widgets window (bench_window_minimal)
// measured the same way, side by side in alternating rounds. The minimal window shows no text; a
// second ratio puts one line of Chinese into it, which separates the font system's first load (a
// few tens of milliseconds for the CJK fonts) from the window's own start. The task list file:
// saving the 10,000 tasks (the part on the writer thread, and the snapshot the window's thread
// takes for it, after one task changed and after all changed), its size per task, and a start of
// the real program that restores them, to its first painted pixel.
//
//   bench_window [TASKS] [ROUNDS]
//   bench_window --start-up [ROUNDS]
#include "app/QueuePersistence.h"
#include "storage/QueueFile.h"
#include "ui/AppStyle.h"
#include "ui/MainWindow.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace tuk;

namespace {

long ResidentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A task as a probe leaves it: a 1080p clip with one audio track, waiting to run.
JobList ProbedTasks(int count)
{
    MediaInfo info;
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = 1920;
    info.Height = 1080;
    info.Duration = 62;
    info.Fps = 29.97;
    info.PixelFormat = QStringLiteral("yuv420p");
    info.MaxChannels = 2;
    info.VideoEncoding = QStringLiteral("h264");
    info.AudioTracks = {{QStringLiteral("aac"), 128000, 2, 62}};
    JobList jobs;
    jobs.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto job = std::make_shared<MediaJob>(
            QStringLiteral("/home/user/视频/旅行/第%1段素材.mp4").arg(i));
        job->SetSourceBytes(48'000'000 + i);
        job->Probed(info.WithPath(job->Path()), EncodeOptions {}, {});
        jobs.append(job);
    }
    return jobs;
}

// One X server for the start-up figures, on a display number it picks itself, with a black root
// so a window's first painted pixels stand out from what lay under it before.
class XServer
{
public:
    bool Start()
    {
        m_process.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-br"),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(30000))
            line += m_process.readAllStandardOutput();
        if (!line.contains('\n'))
            return false;
        m_name = QStringLiteral(":") + QString::fromLatin1(line.trimmed());
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        if (!m_display)
            return false;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        return true;
    }

    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Milliseconds from starting the program to the first pixel of its main window painted on the
    // screen (the centre of the first top-level window it maps, no longer the root's black), as
    // the user sees it; -1 when that does not happen within a minute. The program then ends.
    // The program runs with `home` as its home and no session bus, as the suite's window tests run
    // it.
    double TimeFirstPixel(const QString &program, const QStringList &arguments, const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           home + QStringLiteral("/.local/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        while (XPending(m_display)) {
            XEvent stale;
            XNextEvent(m_display, &stale);
        }
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        Window window = 0;
        XWindowAttributes attributes {};
        double ms = -1;
        while (timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
            while (!window && XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect
                    && XGetWindowAttributes(m_display, event.xmap.window, &attributes))
                    window = event.xmap.window;
            }
            if (window && Painted(window, attributes)) {
                ms = ElapsedMs(timer);
                break;
            }
            usleep(500);
        }
        process.kill();
        process.waitForFinished(10000);
        return ms;
    }

private:
    bool Painted(Window window, const XWindowAttributes &attributes)
    {
        constexpr int side = 32;
        XImage *image = XGetImage(m_display, window, std::max(0, attributes.width / 2 - side / 2),
                                  std::max(0, attributes.height / 2 - side / 2), side, side,
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool painted = false;
        for (int y = 0; y < image->height && !painted; ++y)
            for (int x = 0; x < image->width && !painted; ++x)
                painted = (XGetPixel(image, x, y) & 0xffffff) != 0;
        XDestroyImage(image);
        return painted;
    }

    QProcess m_process;
    QString m_name;
    Display *m_display = nullptr;
};

// The start-up figures; with `queueFile`, also starts that restore its `count` tasks.
bool StartUpFigures(const QTemporaryDir &dir, int rounds, const QueueFile *queueFile, int count)
{
    const QString tukpress = QCoreApplication::applicationDirPath() + QStringLiteral("/tukpress");
    const QString minimal
        = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_window_minimal");
    XServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    // Each program has a home of its own for all its starts; a first, unmeasured start of each
    // leaves the settings in place, so the figures are those of a user's everyday start.
    QString homes[3];
    for (int i = 0; i < 3; ++i) {
        homes[i] = dir.filePath(QStringLiteral("home%1").arg(i));
        QDir().mkpath(homes[i]);
        QFile::setPermissions(homes[i], QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::vector<double> mainMs;
    std::vector<double> minimalMs;
    std::vector<double> textMs;
    const std::function<void()> starts[] = {
        [&] { mainMs.push_back(server.TimeFirstPixel(tukpress, {}, homes[0])); },
        [&] { minimalMs.push_back(server.TimeFirstPixel(minimal, {}, homes[1])); },
        [&] {
            textMs.push_back(server.TimeFirstPixel(minimal, {QStringLiteral("--text")}, homes[2]));
        },
    };
    for (const std::function<void()> &start : starts)
        start();
    mainMs.clear();
    minimalMs.clear();
    textMs.clear();
    // Three starts per round in a rotating order, so a change of the machine's load falls on each.
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < 3; ++i)
            starts[(round + i) % 3]();
    // Starts that restore the saved list, each from a copy of the file (a start rewrites it).
    std::vector<double> restoreMs;
    for (int round = 0; queueFile && round < rounds; ++round) {
        const QString home = dir.filePath(QStringLiteral("restore%1").arg(round));
        const QString settings = home + QStringLiteral("/Documents/TukPress");
        QDir().mkpath(settings);
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(queueFile->FilePath(), settings + QStringLiteral("/queue.json"));
        restoreMs.push_back(server.TimeFirstPixel(tukpress, {}, home));
    }
    if (queueFile)
        std::printf(
            "queue restore %d tasks: %.1f ms (the real program to its first painted pixel)\n",
            count, Median(restoreMs));
    const double mainMedian = Median(mainMs);
    const double minimalMedian = Median(minimalMs);
    const double textMedian = Median(textMs);
    std::printf("start-up tukpress: %.1f ms (the real program to its first painted pixel, Xvfb)\n",
                mainMedian);
    std::printf(
        "start-up minimal window: %.1f ms (a bare Qt Widgets window, measured the same way)\n",
        minimalMedian);
    std::printf("start-up minimal window with text: %.1f ms (the same with one line of Chinese)\n",
                textMedian);
    std::printf("start-up vs minimal window: %.2f (tukpress / minimal window)\n",
                minimalMedian > 0 ? mainMedian / minimalMedian : 0);
    std::printf(
        "start-up vs minimal window with text: %.2f (tukpress / minimal window with text)\n",
        textMedian > 0 ? mainMedian / textMedian : 0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
    ui::ApplyAppStyle(app);
    QTemporaryDir dir;
    // "--start-up [ROUNDS]": only the start-up figures against the minimal window.
    if (argc > 1 && std::strcmp(argv[1], "--start-up") == 0)
        return StartUpFigures(dir, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 9, nullptr,
                              0)
            ? 0
            : 1;
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 9;

    ui::MainWindowOptions options;
    options.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
    options.RegisterOpen = false;
    ui::MainWindow window(options);
    window.show();
    QApplication::processEvents();
    ui::TaskListView *list = window.Queue()->List();
    TaskListModel &model = window.Session().Workspace().Tasks();

    const long empty = ResidentKb();
    const JobList tasks = ProbedTasks(count);
    const long withFacts = ResidentKb();
    model.Insert(0, tasks);
    QApplication::processEvents();

    // Selecting through the selection model runs the window's RefreshSelection, wired to the
    // selection's change, before select() returns.
    const QItemSelection all(model.index(0), model.index(count - 1));
    std::vector<double> selectMs;
    for (int round = 0; round < rounds; ++round) {
        list->selectionModel()->clearSelection();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        list->selectionModel()->select(all, QItemSelectionModel::Select);
        selectMs.push_back(ElapsedMs(timer));
        QApplication::processEvents();
    }
    if (window.CurrentSelection().Tasks.size() != count)
        std::fprintf(stderr, "select all selected %lld of %d tasks\n",
                     qlonglong(window.CurrentSelection().Tasks.size()), count);

    // With everything selected, one click on a codec toggle edits all tasks and refreshes the
    // window before the click returns; the rounds alternate between two codecs so each click
    // changes every task.
    QPushButton *codecs[2] = {nullptr, nullptr};
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("h265"))
            codecs[0] = button;
        else if (button->accessibleName() == QStringLiteral("h264"))
            codecs[1] = button;
    }
    std::vector<double> editMs;
    for (int round = 0; round < rounds && codecs[0] && codecs[1]; ++round) {
        QPushButton *toggle = codecs[round % 2];
        QElapsedTimer timer;
        timer.start();
        toggle->click();
        editMs.push_back(ElapsedMs(timer));
        QApplication::processEvents();
    }
    const int wanted = (rounds - 1) % 2 == 0 ? 0 : 1;
    if (editMs.empty() || tasks.last()->Options().EncodingChoice() != wanted)
        std::fprintf(stderr, "the codec click did not reach the tasks\n");

    // Each frame shows rows not painted before, as when scrolling page by page.
    QWidget *viewport = list->viewport();
    QImage frame(viewport->size() * viewport->devicePixelRatio(),
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(viewport->devicePixelRatio());
    QScrollBar *scroll = list->verticalScrollBar();
    const int page = std::max(1, scroll->pageStep());
    std::vector<double> paintMs;
    for (int i = 0; i < 60; ++i) {
        scroll->setValue((i * page) % std::max(1, scroll->maximum()));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        viewport->render(&frame);
        paintMs.push_back(ElapsedMs(timer));
    }
    const long withRows = ResidentKb();

    std::printf("tasks: %d\n", count);
    std::printf("rows per viewport: %d\n",
                viewport->height() / std::max(1, list->sizeHintForRow(0)));
    std::printf("select all + refresh: %.1f ms\n", Median(selectMs));
    std::printf("edit all + refresh: %.1f ms\n", Median(editMs));
    std::printf("paint viewport: %.2f ms\n", Median(paintMs));
    std::printf("task facts: %.2f KB\n", double(withFacts - empty) / count);
    std::printf("memory per task: %.2f KB\n", double(withRows - withFacts) / count);
    std::fflush(stdout);

    // The task list file of these tasks.
    const QueueFile queueFile(dir.filePath(QStringLiteral("queue")));
    QDir().mkpath(dir.filePath(QStringLiteral("queue")));
    std::vector<double> snapshotMs;
    std::vector<double> saveMs;
    std::vector<double> encodeMs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QList<MediaJobRecord> records;
        records.reserve(count);
        for (const JobPtr &job : tasks)
            records.append(job->Record());
        snapshotMs.push_back(ElapsedMs(timer));
        timer.restart();
        const QByteArray encoded = QueueFile::Encode(records);
        encodeMs.push_back(ElapsedMs(timer));
        timer.restart();
        queueFile.Save(records);
        saveMs.push_back(ElapsedMs(timer));
    }
    const double fileBytes = double(QFileInfo(queueFile.FilePath()).size());
    std::printf("queue save %d tasks: %.1f ms\n", count, Median(saveMs));
    std::printf("queue encode %d tasks: %.1f ms\n", count, Median(encodeMs));
    // The window keeps the list: a write after one task changed takes the others as they were.
    std::vector<double> changedMs;
    {
        QDir().mkpath(dir.filePath(QStringLiteral("kept")));
        QueuePersistence keeper(window.Session().Workspace(), dir.filePath(QStringLiteral("kept")));
        keeper.Restore();
        while (keeper.Restoring())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        keeper.Snapshot();
        for (int round = 0; round < rounds; ++round) {
            const JobPtr &task = tasks[round % count];
            task->SetSkipped(!task->Skipped());
            QElapsedTimer timer;
            timer.start();
            const qsizetype taken = keeper.Snapshot().size();
            changedMs.push_back(ElapsedMs(timer));
            if (taken != count)
                std::fprintf(stderr, "the snapshot took %lld of %d tasks\n", qlonglong(taken),
                             count);
        }
    }
    std::printf("queue snapshot on the window thread %d tasks: %.1f ms (one task changed)\n", count,
                Median(changedMs));
    std::printf("queue snapshot on the window thread %d tasks: %.1f ms (every task changed)\n",
                count, Median(snapshotMs));
    QElapsedTimer loadTimer;
    loadTimer.start();
    const qsizetype loadedCount = queueFile.Load().Tasks.size();
    std::printf("queue file read %lld tasks: %.1f ms\n", qlonglong(loadedCount),
                ElapsedMs(loadTimer));
    std::printf("queue file bytes per task: %.0f\n", fileBytes / count);
    std::fflush(stdout);

    return StartUpFigures(dir, rounds, &queueFile, count) ? 0 : 1;
}
