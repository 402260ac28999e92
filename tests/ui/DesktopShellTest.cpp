// The desktop shell against a private session bus and a stand-in xdg-open that records what it
// was asked to open, so no test ever starts a real desktop program.
#include "platform/shell/DesktopShell.h"
#include "support/ErrorText.h"
#include "support/TestPrinters.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tuk {
namespace {

// Well-known bus name the shell looks for when revealing a file. Registering it on the private bus
// makes the fake the file manager it finds.
const QString fileManagerName = QStringLiteral("org.freedesktop.FileManager1");

// The file manager's D-Bus interface, answering on a thread of its own because the shell waits
// for the answer on the interface thread.
class FakeFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // When set, ShowItems answers with a D-Bus error instead of recording, so the test can check
    // that the folder opens instead.
    std::atomic<bool> failing = false;

    // Copies the recorded URIs under the mutex, because ShowItems runs on the fake's own thread
    // while the test reads from the main thread.
    QStringList Items()
    {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

public Q_SLOTS:
    // Exported as a D-Bus method. sendErrorReply, from QDBusContext, turns this call's answer into
    // an error reply for the caller.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        if (failing) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no window"));
            return;
        }
        std::lock_guard lock(m_mutex);
        m_items += uris;
    }

private:
    std::mutex m_mutex;
    QStringList m_items;
};

class DesktopShellTest : public ::testing::Test
{
protected:
    // One bus for the process: Qt keeps its session connection once made.
    static void SetUpTestSuite()
    {
        // The temporary directory holds both the config and the daemon's listening socket. It
        // lives until TearDownTestSuite, so the socket lasts for every test.
        busDir = std::make_unique<QTemporaryDir>();
        const QString config = busDir->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The policy allows any sending, receiving and name ownership, so the fake file manager
        // can claim its name.
        file.write(QStringLiteral("<busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                                  "</busconfig>")
                       .arg(busDir->path())
                       .toUtf8());
        file.close();
        bus = std::make_unique<QProcess>();
        // --print-address=1 writes the bus address to standard output, where it is read below.
        // --nofork keeps the daemon as this QProcess, so kill stops it.
        bus->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus->waitForStarted()) << "dbus-daemon is missing";
        // Waits up to 10 seconds per read for the address line. A daemon that prints nothing fails
        // the suite setup.
        while (!bus->canReadLine())
            ASSERT_TRUE(bus->waitForReadyRead(10000));
        address = QString::fromUtf8(bus->readLine()).trimmed();
        // Set before any session connection exists, so Qt's session bus, and with it the shell,
        // use the private daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    static void TearDownTestSuite()
    {
        bus->kill();
        bus->waitForFinished();
        bus.reset();
        busDir.reset();
    }

    void SetUp() override
    {
        // PATH is saved here and restored in TearDown, because each Use…Opener replaces it for the
        // whole process.
        m_oldPath = qgetenv("PATH");
        m_record = m_dir.filePath(QStringLiteral("opened.txt"));
        // The media name carries a space and non-ASCII characters, which every path handed to the
        // opener must keep intact.
        m_file = m_dir.filePath(QStringLiteral("视频 1.mp4"));
        QFile media(m_file);
        // Opening for writing creates the empty file. It closes when media goes out of scope.
        ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    }

    void TearDown() override { qputenv("PATH", m_oldPath); }

    // A PATH whose only xdg-open writes its arguments, one a line, to the record file.
    void UseRecordingOpener()
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString script = bin + QStringLiteral("/xdg-open");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes a .part file and then moves it into place, so Opened's wait for the
        // record file never reads it half-written.
        file.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\n/bin/mv '%1.part' '%1'\n")
                .arg(m_record)
                .toUtf8());
        file.close();
        // Without the owner's execute bit the script could not run as xdg-open.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH then holds only this directory, so no other xdg-open can be found.
        qputenv("PATH", bin.toUtf8());
    }

    // A PATH whose only xdg-open finds no program, as xdg-open does on a desktop without one.
    void UseFailingOpener()
    {
        const QString bin = m_dir.filePath(QStringLiteral("failing"));
        QDir().mkpath(bin);
        QFile file(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Prints xdg-open's message for a target nothing can handle and exits with 3. The tests
        // expect both the code and this text in the reported failure.
        file.write(
            "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8());
    }

    // Points PATH at a directory that is never created, so the lookup of xdg-open fails.
    void UseNoOpener() { qputenv("PATH", m_dir.filePath(QStringLiteral("empty")).toUtf8()); }

    // The arguments the recording xdg-open got for the action.
    QStringList Opened(const std::function<void()> &action)
    {
        // Removing the old record first means any record seen afterwards came from this action.
        // After 10 seconds the wait gives up and returns a placeholder that no expectation
        // matches.
        QFile::remove(m_record);
        action();
        if (!QTest::qWaitFor([&] { return QFile::exists(m_record); }, 10000))
            return {QStringLiteral("(nothing opened)")};
        QFile file(m_record);
        file.open(QIODevice::ReadOnly);
        // One argument per line, as the script printed them.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Shared by every test in the suite: the daemon is started once in SetUpTestSuite.
    static inline std::unique_ptr<QTemporaryDir> busDir;
    static inline std::unique_ptr<QProcess> bus;
    static inline QString address;

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QString m_record;
    QString m_file;
};

TEST_F(DesktopShellTest, MissingFilesAreReportedWithTheirPath)
{
    UseRecordingOpener();
    const QString gone = m_dir.filePath(QStringLiteral("gone.mp4"));
    // Each operation is tried both on a path that does not exist and on the test directory itself.
    // Both must give the missing-file message, so a directory is not taken for a file.
    const std::pair<const char *, std::function<void(const QString &)>> operations[] = {
        {"open",
         [](const QString &path) {
             DesktopShell::OpenExternalFile(path);
         }},
        {"reveal",
         [](const QString &path) {
             DesktopShell::RevealFile(path);
         }},
        {"open log",
         [](const QString &path) {
             DesktopShell::OpenTextFile(path);
         }},
    };
    for (const auto &[name, operation] : operations) {
        const auto &run = operation; // clang 14 cannot capture a structured binding
        for (const QString &path : {gone, m_dir.path()}) {
            EXPECT_EQ(testing::errorOf([&] { run(path); }),
                      QStringLiteral("文件不存在或已经被移动：\n") + path)
                << name;
        }
    }
    // No failing call may have reached the opener.
    EXPECT_FALSE(QFile::exists(m_record));
}

TEST_F(DesktopShellTest, DefaultHandlersGetTheFullPathOrAddress)
{
    UseRecordingOpener();
    const QString log = m_dir.filePath(QStringLiteral("20260101-120000-0a1b2c3d.log"));
    QFile(log).open(QIODevice::WriteOnly);
    const QString oldCurrent = QDir::currentPath();
    // A relative name, resolved against the changed working directory, must reach xdg-open as the
    // full path m_file. The old directory is restored before any expectation runs.
    QDir::setCurrent(m_dir.path());
    const QStringList relative
        = Opened([] { DesktopShell::OpenExternalFile(QStringLiteral("视频 1.mp4")); });
    QDir::setCurrent(oldCurrent);

    EXPECT_EQ(relative, QStringList {m_file});
    EXPECT_EQ(Opened([&] { DesktopShell::OpenTextFile(log); }), QStringList {log});
    // Non-ASCII characters in the address reach xdg-open percent-encoded, while the scheme, host
    // and query stay as given.
    EXPECT_EQ(Opened([] { DesktopShell::OpenUrl(QStringLiteral("https://example.com/下载?v=1")); }),
              QStringList {QStringLiteral("https://example.com/%E4%B8%8B%E8%BD%BD?v=1")});
    // No file manager on the bus: the folder opens instead.
    EXPECT_EQ(Opened([&] { DesktopShell::RevealFile(m_file); }), QStringList {m_dir.path()});
}

TEST_F(DesktopShellTest, WithoutAnOpenerTheFailureIsExplained)
{
    UseNoOpener();
    const QString missingOpener = QStringLiteral("系统中没有可用的打开程序（未找到 xdg-open）。");
    // Each message names what could not be opened, the file or, for reveal, its folder, followed
    // by the missing-opener explanation. For a URL only the explanation is given.
    EXPECT_EQ(testing::errorOf([&] { DesktopShell::OpenExternalFile(m_file); }),
              QStringLiteral("无法打开文件：\n") + m_file + u'\n' + missingOpener);
    EXPECT_EQ(testing::errorOf([&] { DesktopShell::RevealFile(m_file); }),
              QStringLiteral("无法打开文件夹：\n") + m_dir.path() + u'\n' + missingOpener);
    EXPECT_EQ(
        testing::errorOf([] { DesktopShell::OpenUrl(QStringLiteral("https://example.com")); }),
        missingOpener);
    // An address that does not parse is reported as invalid even with no opener on PATH.
    EXPECT_EQ(testing::errorOf([] { DesktopShell::OpenUrl(QStringLiteral("not a url")); }),
              QStringLiteral("链接无效：not a url"));
}

// xdg-open starts but finds no program: its exit code and reason reach the caller.
TEST_F(DesktopShellTest, AnOpenerThatFindsNoProgramIsReported)
{
    UseFailingOpener();
    const QString reason = QStringLiteral("没有可以打开它的程序（xdg-open 退出码 3）：\n");
    // These overloads take a LaunchFailed callback. The failure arrives through it, not as an
    // exception, so the loop below waits up to 10 seconds for a message.
    const std::pair<const char *, std::function<void(const DesktopShell::LaunchFailed &)>>
        operations[] = {
            {"open",
             [&](const auto &failed) {
                 DesktopShell::OpenExternalFile(m_file, failed);
             }},
            {"reveal",
             [&](const auto &failed) {
                 DesktopShell::RevealFile(m_file, failed);
             }},
            {"url",
             [](const auto &failed) {
                 DesktopShell::OpenUrl(QStringLiteral("https://example.com"), failed);
             }},
        };
    // In the same order as operations: the subject (file, folder, or nothing for a URL), the
    // exit-code reason, then xdg-open's own error line naming the argument it got, which for
    // reveal is the folder.
    const QString expected[] = {
        QStringLiteral("无法打开文件：\n") + m_file + u'\n' + reason
            + QStringLiteral("xdg-open: no method available for opening '") + m_file + u'\'',
        QStringLiteral("无法打开文件夹：\n") + m_dir.path() + u'\n' + reason
            + QStringLiteral("xdg-open: no method available for opening '") + m_dir.path() + u'\'',
        reason + QStringLiteral("xdg-open: no method available for opening 'https://example.com'"),
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        QString message;
        operations[i].second([&](const QString &text) { message = text; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 10000))
            << operations[i].first;
        EXPECT_EQ(message, expected[i]) << operations[i].first;
    }
}

TEST_F(DesktopShellTest, FileManagerSelectsTheFileOrTheFolderOpens)
{
    UseRecordingOpener();
    // The fake runs on its own thread and a separately named connection, so the shell's call over
    // the session connection reaches it as a real D-Bus peer.
    QThread thread;
    auto *fileManager = new FakeFileManager;
    fileManager->moveToThread(&thread);
    thread.start();
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("fm"));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                          fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(fileManagerName));

    QFile::remove(m_record);
    DesktopShell::RevealFile(m_file);
    // No wait is needed here: RevealFile returns after the file manager has answered. The item is
    // the file's fully encoded file URL.
    EXPECT_EQ(fileManager->Items(),
              QStringList {QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded)});
    // Once the file manager accepts the call, xdg-open is not started.
    EXPECT_FALSE(QFile::exists(m_record));

    // A file manager that answers with an error: the folder opens instead.
    fileManager->failing = true;
    EXPECT_EQ(Opened([&] { DesktopShell::RevealFile(m_file); }), QStringList {m_dir.path()});

    // Teardown order matters: drop the name and the object, close the connection, stop the thread,
    // and only then delete the object that lived on it.
    connection.unregisterService(fileManagerName);
    connection.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    thread.quit();
    thread.wait();
    delete fileManager;
}

} // namespace
} // namespace tuk

#include "DesktopShellTest.moc"
