// The real `tukpress` program under a real X server (Xvfb): it maps its window, closes when the
// window manager asks, writes the geometry it had on screen, shows files given on its command
// line, finds its task list again after a close or a kill; and without any display it says so in
// one line instead of aborting.
#include "core/StaleTemporaries.h"
#include "storage/QueueFile.h"
#include "storage/UsageStore.h"
#include "support/DesktopSession.h"
#include "support/MediaFixtures.h"
#include "support/Polling.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString windowTitle = QStringLiteral("Tuk快转码");
constexpr int screenWidth = 1600;
constexpr int screenHeight = 1000;

QString Tool(const char *name)
{
    return QStringLiteral(TUK_TEST_BIN_DIR "/") + QString::fromLatin1(name);
}

// One Xvfb for the suite, on the first free display number it finds itself (-displayfd), so
// parallel test runs never race for a display. An X server resets itself whenever its last client
// disconnects and drops connections that arrive meanwhile; the helpers connect and disconnect
// many times, so a program starting just then could not reach its display: -noreset.
class XServer
{
public:
    bool Start()
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments(
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (!line.contains('\n') && std::chrono::steady_clock::now() < end
               && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            line += m_process.readAllStandardOutput();
        }
        if (!line.contains('\n'))
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(line.trimmed());
        return true;
    }

    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString Display() const { return m_display; }
    QString Errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_display;
};

// Runs one helper against the display; its exit code and what it printed.
struct HelperRun
{
    int Code = -1;
    QString Output;
};

class WindowProcess : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new XServer;
        if (!server->Start()) {
            serverError = server->Errors();
            delete server;
            server = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // A desktop session of a user whose home is the temporary folder, on the test's X server.
    QProcessEnvironment Session() const
    {
        QProcessEnvironment environment = tuk::test::desktopSession(home.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
        if (server)
            environment.insert(QStringLiteral("DISPLAY"), server->Display());
        return environment;
    }

    QString SettingsFolder() const { return home.filePath(QStringLiteral("Documents/TukPress")); }

    void Start(const QStringList &arguments)
    {
        ASSERT_NE(server, nullptr) << "Xvfb did not start: " << serverError.toStdString();
        program.setProcessEnvironment(Session());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(Tool("tukpress"), arguments);
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    HelperRun Helper(const char *name, const QStringList &arguments) const
    {
        QProcess helper;
        helper.setProcessEnvironment(Session());
        helper.start(Tool(name), arguments);
        helper.waitForFinished(30000);
        return {helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1,
                QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed()};
    }

    // Waits, with a deadline, until the program's window is mapped with its title; false at
    // once when the program has ended.
    bool WaitForWindow()
    {
        return tuk::test::eventually(
                   [&] {
                       // Without an event loop QProcess learns of the end only when asked.
                       return program.waitForFinished(0) || program.state() != QProcess::Running
                           || Helper("tuk_send_delete_window",
                                     {QStringLiteral("--find"), windowTitle})
                                  .Code
                           == 0;
                   },
                   120s)
            && program.state() == QProcess::Running;
    }

    // The window as the X server shows it now.
    QImage Grab()
    {
        const QString file = home.filePath(QStringLiteral("grab.png"));
        QFile::remove(file);
        if (Helper("tuk_grab_window", {windowTitle, file}).Code != 0)
            return {};
        return QImage(file);
    }

    // Exit code, or -1 when the program did not end by itself (crash, abort, hang).
    int WaitForExit()
    {
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        return program.exitCode();
    }

    // What the program wrote, and where it is when it still runs (a hang shows its state and
    // the kernel function it waits in).
    QString Diagnostics()
    {
        QString text = QString::fromLocal8Bit(program.readAllStandardError());
        if (program.state() == QProcess::NotRunning)
            text += QStringLiteral("\nprogram ended: %1 %2")
                        .arg(program.exitStatus() == QProcess::NormalExit ? "exit code"
                                                                          : "crashed, code")
                        .arg(program.exitCode());
        if (program.state() == QProcess::Running) {
            const qint64 pid = program.processId();
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray &line : status.readAll().split('\n'))
                    if (line.startsWith("State:"))
                        text += QStringLiteral("\nprogram ") + QString::fromLatin1(line);
            QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
            if (wchan.open(QIODevice::ReadOnly))
                text += QStringLiteral("\nwaiting in: ") + QString::fromLatin1(wchan.readAll());
            text += QStringLiteral("\nthreads:\n") + ThreadStacks(pid);
            text += QStringLiteral("\nX server: ")
                + (server ? server->Display() + QStringLiteral(" ") + server->Errors()
                          : QStringLiteral("none"));
        }
        return text;
    }

    // Every thread's stack of a program that still runs, from the debugger when there is one.
    static QString ThreadStacks(qint64 pid)
    {
        QProcess debugger;
        debugger.start(QStringLiteral("gdb"),
                       {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"),
                        QString::number(pid), QStringLiteral("-ex"),
                        QStringLiteral("thread apply all bt 30")});
        if (!debugger.waitForFinished(60000))
            return QStringLiteral("(no debugger)");
        return QString::fromLocal8Bit(debugger.readAllStandardOutput());
    }

    static inline XServer *server = nullptr;
    static inline QString serverError;
    QTemporaryDir home;
    // The session's bus: without one, the accessibility bridge has libdbus start a bus of its
    // own by forking the program, which can hang a sanitized build for good.
    tuk::test::PrivateBus bus;
    QProcess program;
};

// The child processes of `pid` (probes, encodes) that are running now.
int ChildCount(qint64 pid)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly))
            count += QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).size();
    }
    return count;
}

bool Contains(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    }
    return false;
}

TEST_F(WindowProcess, ClosesOnWindowManagerRequestAndKeepsGeometry)
{
    Start({});
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();

    // Where the X server has the window, "0xID X Y WIDTH HEIGHT".
    const QStringList onScreen
        = Helper("tuk_send_delete_window", {QStringLiteral("--find"), windowTitle})
              .Output.split(u' ');
    ASSERT_EQ(onScreen.size(), 5);
    ASSERT_EQ(Helper("tuk_send_delete_window", {windowTitle}).Code, 0);
    const int code = WaitForExit();
    ASSERT_EQ(code, 0) << Diagnostics().toStdString();

    tuk::UsageStore store(SettingsFolder());
    // The start counts once, whether the close came before or after its first frame.
    EXPECT_EQ(store.Read().Opens, 1);
    const tuk::WindowSettings saved = store.LoadWindow();
    EXPECT_TRUE(saved.HasPosition);
    EXPECT_FALSE(saved.Maximized);
    EXPECT_EQ(saved.X, onScreen.at(1).toInt());
    EXPECT_EQ(saved.Y, onScreen.at(2).toInt());
    EXPECT_EQ(saved.Width, onScreen.at(3).toInt());
    EXPECT_EQ(saved.Height, onScreen.at(4).toInt());
    EXPECT_EQ(saved.Width, 1240);
    EXPECT_EQ(saved.Height, 820);
    EXPECT_GE(saved.X, 0);
    EXPECT_LE(saved.X + saved.Width, screenWidth);
}

TEST_F(WindowProcess, ShowsFilesGivenOnTheCommandLine)
{
    const QStringList files = tuk::test::GenerateMedia(
        home.path(),
        QList<tuk::test::MediaRecipe> {
            {QStringLiteral("街景.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}},
            {QStringLiteral("采访.mp3"),
             {QStringLiteral("sine=f=440:d=1")},
             {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}}});
    ASSERT_EQ(files.size(), 2);
    Start(files);
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();

    // Both rows are there once their icons are drawn (MP4 and MP3 dark colours) and the probes
    // have ended; the picture is final when two grabs in a row agree.
    QImage shown;
    const bool settled = tuk::test::eventually(
        [&] {
            const QImage first = Grab();
            if (first.isNull() || !Contains(first, qRgb(0x12, 0x67, 0xB1))
                || !Contains(first, qRgb(0x31, 0x8A, 0x4A)) || ChildCount(program.processId()) > 0)
                return false;
            std::this_thread::sleep_for(300ms);
            shown = Grab();
            return shown == first;
        },
        120s);
    ASSERT_TRUE(settled) << Diagnostics().toStdString();

    // The window background of the style sheet, left of the task card.
    EXPECT_EQ(shown.pixel(6, shown.height() / 2) & 0xFFFFFF, 0xF3F3F3u);
    const QString keep = qEnvironmentVariable("TUK_SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        shown.save(QDir(keep).filePath(QStringLiteral("window-xvfb.png")));
    }

    ASSERT_EQ(Helper("tuk_send_delete_window", {windowTitle}).Code, 0);
    EXPECT_EQ(WaitForExit(), 0) << Diagnostics().toStdString();
}

// No display to be had: none named, or one named that does not exist. Either way one line says
// what to do, the exit code is not 0, and Qt does not abort.
TEST_F(WindowProcess, WithoutDisplaySaysSoInOneLine)
{
    struct Case
    {
        const char *Name;
        QString Display;
    };
    int unused = 1999;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    for (const Case &row :
         {Case {"none set", {}}, Case {"unreachable", QStringLiteral(":%1").arg(unused)}}) {
        SCOPED_TRACE(row.Name);
        QProcessEnvironment environment = Session();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!row.Display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), row.Display);
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(Tool("tukpress"), {});
        ASSERT_TRUE(run.waitForFinished(60000));

        const QString said = QString::fromLocal8Bit(run.readAllStandardError()).trimmed();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_GT(run.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains(u'\n')) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("xvfb-run ./scripts/run"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("tukpress-cli"))) << said.toStdString();
        EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QDir(SettingsFolder()).exists());
    }
}

// Points of the window at its default size (1240×820, as the geometry test above checks):
// task rows, the codec and size choices of the parameters panel, the start button.
struct Point
{
    int X;
    int Y;
};
constexpr Point row(int index)
{
    return {90, 168 + 40 * index};
}
constexpr Point h265Choice {920, 226};
constexpr Point x264Choice {1142, 226};
constexpr Point halfSizeChoice {992, 366};
constexpr Point startButton {1157, 766};

class TaskListKept : public WindowProcess
{
protected:
    QList<tuk::MediaJobRecord> Saved() const
    {
        return tuk::QueueFile(SettingsFolder()).Load().Tasks;
    }

    // Waits for the saved list to satisfy `condition` while the program runs.
    bool AwaitSaved(const std::function<bool(const QList<tuk::MediaJobRecord> &)> &condition,
                    std::chrono::milliseconds limit = 120s)
    {
        return tuk::test::eventually(
            [&] {
                return program.state() == QProcess::Running && QFile::exists(QueuePath())
                    && condition(Saved());
            },
            limit);
    }

    QString QueuePath() const { return tuk::QueueFile(SettingsFolder()).FilePath(); }

    bool Click(Point point) const
    {
        return Helper("tuk_click_window",
                      {windowTitle, QString::number(point.X), QString::number(point.Y)})
                   .Code
            == 0;
    }

    // Clicks the task's row, then each choice, until the saved list shows `done`: a click that
    // came before the window had laid the rows out is simply repeated.
    bool Choose(int task, const QList<Point> &choices,
                const std::function<bool(const tuk::EncodeOptions &)> &done)
    {
        return tuk::test::eventually(
            [&] {
                if (!Click(row(task)))
                    return false;
                for (const Point &choice : choices)
                    if (!Click(choice))
                        return false;
                return AwaitSaved(
                    [&](const QList<tuk::MediaJobRecord> &tasks) {
                        return tasks.size() > task && done(tasks[task].Options);
                    },
                    2s);
            },
            120s);
    }

    QStringList Media(const QStringList &names)
    {
        QList<tuk::test::MediaRecipe> recipes;
        for (const QString &name : names)
            recipes.append(
                {name,
                 {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                  QStringLiteral("aac"), QStringLiteral("-shortest")}});
        return tuk::test::GenerateMedia(home.filePath(QStringLiteral("media")), recipes);
    }

    QStringList Temporaries() const
    {
        QStringList found;
        const QDir folder(home.filePath(QStringLiteral("media")));
        for (const QString &name :
             folder.entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden))
            if (tuk::StaleTemporaries::IsTemporaryOutputName(name))
                found.append(name);
        return found;
    }

    bool Close()
    {
        return Helper("tuk_send_delete_window", {windowTitle}).Code == 0 && WaitForExit() == 0;
    }
};

bool AllPending(const QList<tuk::MediaJobRecord> &tasks, int count)
{
    return tasks.size() == count
        && std::all_of(tasks.cbegin(), tasks.cend(), [](const tuk::MediaJobRecord &task) {
               return task.Phase == tuk::TaskPhase::Pending;
           });
}

TEST_F(TaskListKept, ThreeTasksComeBackWithTheirOptions)
{
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("media"))));
    const QStringList files
        = Media({QStringLiteral("一.mp4"), QStringLiteral("二.mp4"), QStringLiteral("三.mp4")});
    ASSERT_EQ(files.size(), 3);
    Start(files);
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();
    ASSERT_TRUE(AwaitSaved([](const auto &tasks) { return AllPending(tasks, 3); }))
        << Diagnostics().toStdString();

    ASSERT_TRUE(Choose(1, {h265Choice}, [](const tuk::EncodeOptions &options) {
        return options.Codec == tuk::VideoCodec::H265;
    })) << Diagnostics().toStdString();
    ASSERT_TRUE(Choose(2, {x264Choice, halfSizeChoice}, [](const tuk::EncodeOptions &options) {
        return options.Engine == tuk::Engine::Cpu && options.Size == 2;
    })) << Diagnostics().toStdString();
    const QList<tuk::MediaJobRecord> before = Saved();
    ASSERT_TRUE(Close()) << Diagnostics().toStdString();

    // The next start writes the list it restored at once; without the backup of the file it
    // read, that write is what shows the start is over.
    ASSERT_TRUE(QFile::remove(QueuePath() + QStringLiteral(".bak")));
    Start({});
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();
    ASSERT_TRUE(tuk::test::eventually(
        [&] { return QFile::exists(QueuePath() + QStringLiteral(".bak")); }, 120s))
        << Diagnostics().toStdString();
    const QList<tuk::MediaJobRecord> after = Saved();
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].Path, files[i]);
        EXPECT_EQ(after[i].Phase, tuk::TaskPhase::Pending);
        EXPECT_EQ(after[i].Options, before[i].Options);
        EXPECT_EQ(after[i].Info, before[i].Info);
    }
    EXPECT_EQ(after[0].Options.Codec, tuk::VideoCodec::H264);
    EXPECT_EQ(after[1].Options.Codec, tuk::VideoCodec::H265);
    EXPECT_EQ(after[2].Options.Engine, tuk::Engine::Cpu);
    EXPECT_TRUE(Close()) << Diagnostics().toStdString();
}

TEST_F(TaskListKept, AKillDuringTheSecondEncodeResumesThere)
{
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("media"))));
    const QStringList files
        = Media({QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")});
    ASSERT_EQ(files.size(), 3);
    // A stand-in ffmpeg: the first encode of b.mp4 into its temporary output says so and hangs
    // there; everything else is the real ffmpeg.
    const QString marker = home.filePath(QStringLiteral("second-encode-started"));
    const QString standIn = home.filePath(QStringLiteral("ffmpeg"));
    {
        QFile script(standIn);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "case \"$*\" in *b.mp4*/.tuk-*)\n"
                                    "  if [ ! -e '%1' ]; then : > '%1'; exec sleep 600; fi;;\n"
                                    "esac\n"
                                    "exec '%2' \"$@\"\n")
                         .arg(marker, tuk::test::FfmpegPath())
                         .toUtf8());
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    {
        tuk::UsageStore store(SettingsFolder());
        tuk::AppSettings settings = store.LoadSettings();
        settings.Ffmpeg = standIn;
        store.SaveSettings(settings);
    }

    Start(files);
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();
    ASSERT_TRUE(AwaitSaved([](const auto &tasks) { return AllPending(tasks, 3); }))
        << Diagnostics().toStdString();
    // Once: a second click on the running queue's button would pause it.
    ASSERT_TRUE(Click(startButton));
    ASSERT_TRUE(AwaitSaved([&](const QList<tuk::MediaJobRecord> &tasks) {
        return QFile::exists(marker) && tasks.size() == 3 && tasks[0].Completed
            && tuk::MediaJob::IsRunPhase(tasks[1].Phase);
    })) << Diagnostics().toStdString();
    program.kill();
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_FALSE(Temporaries().isEmpty()) << "the kill left no temporary to clean up";
    const QString firstOutput = Saved()[0].LastOutput;

    Start({});
    ASSERT_TRUE(WaitForWindow()) << Diagnostics().toStdString();
    ASSERT_TRUE(AwaitSaved([](const QList<tuk::MediaJobRecord> &tasks) {
        return tasks.size() == 3 && tasks[1].Phase == tuk::TaskPhase::Pending;
    })) << Diagnostics().toStdString();
    const QList<tuk::MediaJobRecord> restored = Saved();
    EXPECT_TRUE(restored[0].Completed);
    EXPECT_EQ(restored[0].Phase, tuk::TaskPhase::Finished);
    EXPECT_EQ(restored[0].LastOutput, firstOutput);
    EXPECT_TRUE(QFile::exists(firstOutput));
    EXPECT_FALSE(restored[1].Completed);
    EXPECT_EQ(restored[1].Error, QStringLiteral("上次运行在此任务时中断"));
    EXPECT_EQ(restored[2].Phase, tuk::TaskPhase::Pending);
    EXPECT_TRUE(tuk::test::eventually([&] { return Temporaries().isEmpty(); }, 60s))
        << Temporaries().join(u' ').toStdString();

    ASSERT_TRUE(Click(startButton));
    ASSERT_TRUE(AwaitSaved([](const QList<tuk::MediaJobRecord> &tasks) {
        return tasks.size() == 3
            && std::all_of(tasks.cbegin(), tasks.cend(),
                           [](const tuk::MediaJobRecord &task) { return task.Completed; });
    })) << Diagnostics().toStdString();
    EXPECT_TRUE(Temporaries().isEmpty());
    EXPECT_TRUE(Close()) << Diagnostics().toStdString();
}

} // namespace
