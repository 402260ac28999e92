// The settings store under real processes: concurrent writers, writers killed at any moment
// (at random times and before each system call of one write), a lock held by another process,
// and a state written by one run and read back by the next.
#include "StorageTestSupport.h"

#include "platform/FileLock.h"
#include "platform/TukError.h"
#include "storage/DateTimeText.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

using namespace tuk;
using namespace tuk::test;

namespace {

QString probePath()
{
    return QStringLiteral(TUK_TEST_BIN_DIR "/tuk_storage_probe");
}

QProcessEnvironment probeEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Leak checking cannot run under a tracer, and killed probes never reach it anyway.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

void startProbe(QProcess &process, const QStringList &arguments, const QString &program = {})
{
    process.setProcessEnvironment(probeEnvironment());
    process.start(program.isEmpty() ? probePath() : program, arguments);
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
}

// Runs the probe to its end and returns its standard output.
QByteArray runProbe(const QStringList &arguments)
{
    QProcess process;
    startProbe(process, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Reads the output until `line` has come; returns everything read.
QByteArray waitForLine(QProcess &process, const QByteArray &line)
{
    QByteArray seen;
    while (!seen.contains(line + '\n')) {
        if (!process.waitForReadyRead(20000)) {
            ADD_FAILURE() << "no " << line.constData() << " from the probe: " << seen.constData();
            break;
        }
        seen += process.readAllStandardOutput();
    }
    return seen;
}

int doneCount(const QByteArray &output)
{
    return static_cast<int>(output.count("done "));
}

bool straceWorks()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        return false;
    QProcess probe;
    probe.start(QStringLiteral("strace"),
                {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                 QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

// One system call of the traced operation: its name and which call of that name it is.
struct SyscallPosition
{
    QString name;
    int occurrence;
};

// The file system calls one RegisterOpen of the probe makes, numbered as strace counts them.
std::vector<SyscallPosition> syscallsOfOneWrite(const QString &directory, const QString &trace)
{
    QProcess process;
    startProbe(process,
               {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                probePath(), directory, QStringLiteral("marked-open")},
               QStringLiteral("strace"));
    EXPECT_TRUE(process.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(readBytes(trace)).split(u'\n');
    static const QRegularExpression call(QStringLiteral(R"(^(?:\[pid\s+\d+\]\s*|\d+\s+)?(\w+)\()"));
    // The calls that touch the settings directory; memory management, signal stacks and the
    // time zone look-ups of the runtime are left out.
    static const QStringList fileCalls {
        QStringLiteral("openat"), QStringLiteral("read"),   QStringLiteral("write"),
        QStringLiteral("fsync"),  QStringLiteral("close"),  QStringLiteral("unlink"),
        QStringLiteral("link"),   QStringLiteral("rename"), QStringLiteral("renameat2"),
        QStringLiteral("flock"),  QStringLiteral("mkdir"),  QStringLiteral("newfstatat"),
        QStringLiteral("lseek")};
    QHash<QString, int> counts;
    std::vector<SyscallPosition> positions;
    bool inside = false;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const int occurrence = ++counts[name];
        if (line.contains(QStringLiteral("/tuk-probe-begin"))) {
            inside = true;
            continue;
        }
        if (line.contains(QStringLiteral("/tuk-probe-end")))
            break;
        if (inside && fileCalls.contains(name) && !line.contains(QStringLiteral("/etc/")))
            positions.push_back({name, occurrence});
    }
    return positions;
}

// Kills a writer before each file system call of opening the store and one RegisterOpen,
// once per call, and checks after each kill that the store loads and holds the state before or
// after the change. With `damaged`, the settings file is damaged first, so the calls are those
// of a recovery followed by the change.
void killBeforeEachSystemCall(bool damaged)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    store.RegisterOpen();
    store.RegisterOpen();
    const QByteArray goodBackup = readBytes(dir.backup());
    const auto prepare = [&] {
        if (damaged) {
            // The backup is the state to come back to; the file is damaged. Both are
            // written as new files: a writer killed between its link and its rename
            // leaves the two names on one file.
            QFile::remove(dir.backup());
            QFile::remove(dir.file());
            writeBytes(dir.backup(), goodBackup);
            writeBytes(dir.file(), "{\"Project\": \"TukPress\", \"data\": 1");
        }
    };
    prepare();
    const auto positions = syscallsOfOneWrite(dir.path(), dir.root() + QStringLiteral("/trace"));
    ASSERT_GE(positions.size(), 10u);

    int killed = 0;
    int losses = 0;
    for (const SyscallPosition &position : positions) {
        prepare();
        // Read the state without the store, which would recover a damaged file.
        const std::int64_t before
            = damaged ? stateOf(dir.backup()).RunCount : stateOf(dir.file()).RunCount;
        QProcess writer;
        const QString inject = position.name + QStringLiteral(":signal=SIGKILL:when=")
            + QString::number(position.occurrence);
        startProbe(writer,
                   {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("-e"),
                    QStringLiteral("trace=") + position.name, QStringLiteral("-e"),
                    QStringLiteral("inject=") + inject, probePath(), dir.path(),
                    QStringLiteral("marked-open")},
                   QStringLiteral("strace"));
        ASSERT_TRUE(writer.waitForFinished(60000));
        if (writer.exitStatus() == QProcess::CrashExit || writer.exitCode() != 0)
            ++killed;

        std::int64_t after = -1;
        try {
            UsageStore reopened(dir.path());
            after = reopened.Read().Opens;
        } catch (const TukError &e) {
            ADD_FAILURE() << position.name.toStdString() << " #" << position.occurrence << ": "
                          << e.message().toStdString();
        }
        if (after != before && after != before + 1) {
            ++losses;
            ADD_FAILURE() << position.name.toStdString() << " #" << position.occurrence
                          << ": before " << before << ", after " << after;
        }
    }
    std::cout << "[ strace sweep " << (damaged ? "recovery" : "replace") << " ] "
              << positions.size() << " system calls, " << killed << " kills, " << losses
              << " losses\n";
    EXPECT_EQ(losses, 0);
    EXPECT_GE(killed, static_cast<int>(positions.size()) * 9 / 10);
}

} // namespace

TEST(StoreReliability, TwoProcessesCountEveryOpen)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    // A short pause between operations, as between a real program's store calls, lets the
    // other process's 25 ms polls find the lock free.
    const QStringList arguments {dir.path(), QStringLiteral("open"), QStringLiteral("500"),
                                 QStringLiteral("4")};
    QProcess first;
    QProcess second;
    startProbe(first, arguments);
    startProbe(second, arguments);
    ASSERT_TRUE(first.waitForFinished(180000));
    ASSERT_TRUE(second.waitForFinished(180000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(store.Read().Opens, 1000);
    EXPECT_TRUE(store.Notice().isEmpty());
}

TEST(StoreReliability, WriterKilledAtRandomMomentsLosesNothing)
{
    // Four writers on four settings directories at a time, each killed at a random moment.
    constexpr int lanes = 4;
    constexpr int rounds = 50;
    std::vector<std::unique_ptr<StoreDirectory>> dirs;
    std::vector<std::unique_ptr<UsageStore>> stores;
    for (int i = 0; i < lanes; ++i) {
        dirs.push_back(std::make_unique<StoreDirectory>());
        stores.push_back(std::make_unique<UsageStore>(dirs.back()->path()));
    }

    // How long one operation takes here, so the kills spread over whole operations.
    QElapsedTimer timer;
    timer.start();
    runProbe({dirs[0]->path(), QStringLiteral("open"), QStringLiteral("1")});
    const qint64 startupNs = timer.nsecsElapsed();
    timer.restart();
    const QByteArray calibration
        = runProbe({dirs[0]->path(), QStringLiteral("open"), QStringLiteral("40")});
    ASSERT_EQ(doneCount(calibration), 40);
    const qint64 perOperationUs
        = std::max<qint64>(50, (timer.nsecsElapsed() - startupNs) / 1000 / 40);

    int losses = 0;
    int recoveries = 0;
    int completedOperations = 0;
    for (int round = 0; round < rounds; ++round) {
        std::int64_t before[lanes];
        QProcess writers[lanes];
        QByteArray output[lanes];
        for (int i = 0; i < lanes; ++i) {
            before[i] = stores[i]->Read().Opens;
            startProbe(writers[i],
                       {dirs[i]->path(), QStringLiteral("open"), QStringLiteral("1000000")});
        }
        for (int i = 0; i < lanes; ++i) {
            output[i] = waitForLine(writers[i], "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(
                QRandomGenerator::global()->bounded(static_cast<int>(perOperationUs * 3))));
            writers[i].kill();
        }
        for (int i = 0; i < lanes; ++i) {
            ASSERT_TRUE(writers[i].waitForFinished(20000));
            output[i] += writers[i].readAllStandardOutput();
            const int done = doneCount(output[i]);
            completedOperations += done;
            std::int64_t after = -1;
            try {
                after = stores[i]->Read().Opens;
            } catch (const TukError &e) {
                ADD_FAILURE() << "round " << round << ": " << e.message().toStdString();
            }
            // The operation in flight either happened completely or not at all.
            if (after != before[i] + done && after != before[i] + done + 1) {
                ++losses;
                ADD_FAILURE() << "round " << round << ": before " << before[i] << ", " << done
                              << " reported, after " << after;
            }
            if (!stores[i]->Notice().isEmpty()) {
                ++recoveries;
                stores[i]->ClearNotice();
            }
        }
    }
    // Whatever temporaries the killed writers left go with the next write.
    for (int i = 0; i < lanes; ++i) {
        stores[i]->RegisterOpen();
        EXPECT_EQ(QDir(dirs[i]->path()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files),
                  QStringList());
    }
    std::cout << "[ kill sweep ] " << lanes * rounds << " writers killed at random moments (0.."
              << perOperationUs * 3 << " us after start-up per writer), " << completedOperations
              << " operations completed, " << recoveries << " recoveries, " << losses
              << " losses\n";
    EXPECT_EQ(losses, 0);
}

TEST(StoreReliability, WriterKilledBeforeEachSystemCallOfOneWrite)
{
    if (!straceWorks())
        GTEST_SKIP() << "strace is not available or cannot trace here";
    killBeforeEachSystemCall(false);
}

TEST(StoreReliability, WriterKilledBeforeEachSystemCallOfARecovery)
{
    if (!straceWorks())
        GTEST_SKIP() << "strace is not available or cannot trace here";
    killBeforeEachSystemCall(true);
}

TEST(StoreReliability, HeldLockMakesAnotherProcessGiveUpAfterFiveSeconds)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    const QByteArray before = readBytes(dir.file());
    const FileLock held = FileLock::acquire(dir.path() + QStringLiteral("/AppSetting.lock"));

    QElapsedTimer timer;
    timer.start();
    QProcess writer;
    startProbe(writer, {dir.path(), QStringLiteral("open"), QStringLiteral("1")});
    ASSERT_TRUE(writer.waitForFinished(30000));
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(writer.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(writer.readAllStandardError())
                    .startsWith(QStringLiteral("文件正被另一个程序使用，请稍后再试：")));
    EXPECT_GE(elapsed, 5000);
    EXPECT_LT(elapsed, 20000);
    EXPECT_EQ(readBytes(dir.file()), before);
}

TEST(StoreReliability, LockExcludesOtherHoldersInTheSameProcess)
{
    StoreDirectory dir;
    QDir().mkpath(dir.path());
    const QString lockPath = dir.path() + QStringLiteral("/AppSetting.lock");
    std::optional<FileLock> held(FileLock::acquire(lockPath));
    try {
        FileLock::acquire(lockPath, std::chrono::milliseconds(100));
        ADD_FAILURE() << "second lock taken";
    } catch (const TukError &e) {
        EXPECT_TRUE(e.isIo());
    }
    // Released on another thread's schedule: a waiter gets it as soon as it is free.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.reset();
    });
    EXPECT_NO_THROW(FileLock::acquire(lockPath, std::chrono::seconds(5)));
    releaser.join();
}

TEST(StoreReliability, NextWriteRemovesTemporariesOfKilledWriters)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    const QString stale
        = store.FilePath() + QStringLiteral(".tmp-0123456789abcdef0123456789abcdef");
    const QString corrupt
        = store.FilePath() + QStringLiteral(".corrupt-0123456789abcdef0123456789abcdef");
    const QString notOurs = store.FilePath() + QStringLiteral(".tmp-notes.txt");
    // What a writer killed half-way through its temporary leaves behind.
    for (const QString &path : {stale, corrupt, notOurs})
        writeBytes(path, QByteArray("{\n  \"Project\": \"Tuk"));

    store.RegisterOpen();

    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(corrupt));
    EXPECT_TRUE(QFile::exists(notOurs));
    EXPECT_EQ(store.Read().Opens, 1);
}

TEST(StoreReliability, StateWrittenByOneRunIsReadByTheNext)
{
    StoreDirectory dir;
    AppState state;
    state.FirstRun = *DateTimeText::parse(QStringLiteral("2024-02-29T23:59:58.25-07:00"));
    state.LastRun = *DateTimeText::parse(QStringLiteral("2026-01-01T00:00:00.001+05:45"));
    state.RunCount = 9'000'000'000;
    state.Window = {1920.75, 1080.5, -1920, 45, true, true};
    state.Settings = {QStringLiteral("/opt/ffmpeg 6/ffmpeg"),
                      QStringLiteral("/opt/ffprobe"),
                      QStringLiteral("/home/u/文档/视频"),
                      QStringLiteral(""),
                      true,
                      QStringLiteral(" 片段 "),
                      QStringLiteral("a\"b\\c"),
                      QStringLiteral("\t"),
                      QStringLiteral("/luts/一.cube"),
                      QStringLiteral("/luts/2.cube"),
                      true};
    state.Statistics = {12, 11, 5368709120};
    state.LegacyDatabase = QStringLiteral("/home/u/.local/share/Fenwold/TukPress/usage.sqlite");
    const QString input = dir.root() + QStringLiteral("/state.json");
    writeBytes(input, AppStateJson::write(state));

    runProbe({dir.path(), QStringLiteral("put-state"), input});
    const QByteArray output = runProbe({dir.path(), QStringLiteral("snapshot")});
    const auto read = AppStateJson::read(output);
    ASSERT_TRUE(read.State);
    EXPECT_EQ(*read.State, state);
    EXPECT_EQ(read.State->FirstRun.offsetFromUtc(), -7 * 3600);
    EXPECT_EQ(read.State->LastRun.offsetFromUtc(), 5 * 3600 + 45 * 60);
    EXPECT_EQ(read.State->Settings.Ffprobe, state.Settings.Ffprobe);
    EXPECT_EQ(output, AppStateJson::write(state));
}
