// Kill and error sweeps of a real replacement commit: a child process commits one output over its
// source under strace, which kills it, or fails one system call, at every call of the commit in
// turn. Whatever happens, the material must be on disk where the journal says.
#include "support/TestPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>

namespace {

// Sweeps a replacement commit that a child process runs under strace, killing the child or failing
// one system call at each call the commit makes, then checks the files on disk against the
// journal's last state. SetUp runs one clean probe traced only for the calls listed here, and
// commitCalls turns that trace into per-call windows. everyCommitCall turns the windows into
// injections, and sweep runs each one on its own fixture, four at a time. injectionReached and
// checkMaterial judge each run, and the outputs of reached runs collect in results, which the
// tests read after sweep returns.
const QStringList sweptCalls = {
    QStringLiteral("openat"), QStringLiteral("write"), QStringLiteral("renameat2"),
    QStringLiteral("rename"), QStringLiteral("link"),  QStringLiteral("unlink"),
    QStringLiteral("fsync"),  QStringLiteral("mkdir"),
};

// Fills size / 4 random 32-bit words, so only a size that is a multiple of four is filled
// completely; the fixture's 64 KiB and 32 KiB sizes are.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Returns an empty array when the file cannot be opened, so a missing file never equals a real
// SHA-256 digest and counts as absent in checkMaterial.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Counts a dangling symbolic link as present, since QFileInfo::exists follows links and reports
// false for one.
bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Builds one run's files under root: a 64 KiB random source in media and a 32 KiB random output at
// a hidden .tuk- temporary name, keeping both digests. The different sizes keep the two contents
// distinct, so each hash identifies exactly one of them.
struct Fixture
{
    QString media, source, temporary, target, settings;
    QByteArray sourceHash, outputHash;

    // The output goes over the source, or into a folder "out" when `elsewhere`.
    Fixture(const QString &root, bool elsewhere = false)
    {
        media = root + QStringLiteral("/media");
        settings = root + QStringLiteral("/settings");
        const QString outFolder = elsewhere ? root + QStringLiteral("/out") : media;
        QDir().mkpath(media);
        QDir().mkpath(outFolder);
        QDir().mkpath(settings);
        source = media + QStringLiteral("/clip.mp4");
        temporary = outFolder + QStringLiteral("/.tuk-0123456789abcdef0123456789abcdef.mp4");
        // Target and temporary share outFolder, so by default the target is the source path itself
        // and the commit replaces the source.
        target = outFolder + QStringLiteral("/clip.mp4");
        const QByteArray sourceBytes = randomBytes(64 * 1024);
        const QByteArray outputBytes = randomBytes(32 * 1024);
        QFile s(source), t(temporary);
        s.open(QIODevice::WriteOnly);
        s.write(sourceBytes);
        t.open(QIODevice::WriteOnly);
        t.write(outputBytes);
        sourceHash = QCryptographicHash::hash(sourceBytes, QCryptographicHash::Sha256);
        outputHash = QCryptographicHash::hash(outputBytes, QCryptographicHash::Sha256);
    }

    // Passed to the child in this order after its path; runTraced appends any extra arguments
    // after them.
    QStringList childArguments() const { return {source, temporary, target, settings}; }
};

struct Outcome
{
    QString output; // the child's standard output: "OK …", "ERROR …", "CANCELED" or nothing
    // The whole strace log of the run, read back from the trace file after the child ends.
    QString trace;
};

// Runs the child under strace, writing the trace to the fixture root (settings/.. is the root),
// with straceOptions before the child's path and extra after its arguments. It waits up to 60
// seconds, then returns the trimmed standard output together with the trace text.
Outcome runTraced(const Fixture &fixture, const QStringList &straceOptions,
                  const QStringList &extra = {})
{
    const QString tracePath = fixture.settings + QStringLiteral("/../strace.txt");
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer stops the world with ptrace, which cannot work under a tracer.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    // -f also traces any process the child forks, prefixing every line with its pid, which is why
    // the parsers accept an optional leading number; -q drops attach and detach notes.
    process.start(
        QStringLiteral("strace"),
        QStringList {QStringLiteral("-f"), QStringLiteral("-q"), QStringLiteral("-o"), tracePath}
            + straceOptions + QStringList {QStringLiteral(TUK_REPLACEMENT_CHILD)}
            + fixture.childArguments() + extra);
    process.waitForFinished(60000);
    QFile trace(tracePath);
    trace.open(QIODevice::ReadOnly);
    return {QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(trace.readAll())};
}

// Per system call: how many calls came before the commit and how many the commit made.
struct CallWindow
{
    int before = 0;
    int inCommit = 0;
};

// Counts calls in trace order: each call up to and including the line holding "COMMIT-BEGIN adds
// to before, each later one up to the "COMMIT-END line adds to inCommit, and the end line and
// everything after it are ignored. Example: three writes with the third carrying COMMIT-BEGIN,
// then two writes, then the COMMIT-END write give write = {before 3, inCommit 2}, so the end
// marker is write number 6.
std::map<QString, CallWindow> commitCalls(const QString &trace)
{
    // An optional pid, then the call name up to its opening parenthesis; strace's signal and exit
    // notes do not match and are skipped.
    static const QRegularExpression call(QStringLiteral("^(?:\\d+\\s+)?(\\w+)\\("));
    std::map<QString, int> counts;
    std::map<QString, CallWindow> windows;
    enum { Before, Inside, After } phase = Before;
    for (const QString &line : trace.split(QLatin1Char('\n'))) {
        const auto match = call.match(line);
        if (!match.hasMatch() || phase == After)
            continue;
        const QString name = match.captured(1);
        if (line.contains(QStringLiteral("\"COMMIT-END"))) {
            phase = After;
            continue;
        }
        ++counts[name];
        if (phase == Before) {
            // Kept equal to the running count, so every call seen again before the marker moves
            // its window start forward.
            windows[name].before = counts[name];
            if (line.contains(QStringLiteral("\"COMMIT-BEGIN")))
                phase = Inside;
        } else {
            // A call first met inside the commit keeps the default before of 0, so inCommit
            // becomes its full count.
            windows[name].inCommit = counts[name] - windows[name].before;
        }
    }
    // For calls the commit never made, before becomes the total count; inCommit stays zero, so
    // everyCommitCall adds no injection for them.
    for (auto &[name, window] : windows) {
        if (window.inCommit == 0)
            window.before = counts[name];
    }
    return windows;
}

// Reads the single journal under settings/replacements and returns its last STATE, with backup set
// to its last BACKUP value and left untouched when there is none. No journal gives an empty state;
// several give a marker that matches no state, so checkMaterial finds the run inconsistent.
QString journalState(const QString &settings, QString *backup)
{
    const QDir folder(settings + QStringLiteral("/replacements"));
    const QStringList names = folder.entryList({QStringLiteral("*.log")}, QDir::Files);
    if (names.isEmpty())
        return QString();
    if (names.size() > 1)
        return QStringLiteral("(several journals)");
    QFile file(folder.filePath(names.first()));
    file.open(QIODevice::ReadOnly);
    QString state;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("BACKUP=")))
            *backup = line.mid(7);
        else if (line.startsWith(QStringLiteral("STATE=")))
            state = line.mid(6);
    }
    return state;
}

// Empty when the material is where the journal says; otherwise what is wrong.
QString checkMaterial(const Fixture &f, const QString &outcome)
{
    QString backup;
    const QString state = journalState(f.settings, &backup);
    const QByteArray atSource = hashOf(f.source);
    const QByteArray atTarget = hashOf(f.target);
    const QByteArray atBackup = backup.isEmpty() ? QByteArray() : hashOf(backup);
    const QByteArray atTemporary = hashOf(f.temporary);
    // Each flag compares a digest with the fixture's: the original at its own path or at the
    // journal's backup path, the output at the target or still at the temporary path.
    const bool sourceHome = atSource == f.sourceHash;
    const bool sourceBackedUp = atBackup == f.sourceHash;
    const bool outputPlaced = atTarget == f.outputHash;
    const bool outputWaiting = atTemporary == f.outputHash;
    // The backup counts as gone when the journal names none or its path no longer exists, not even
    // as a dangling link.
    const bool backupGone = backup.isEmpty() || !exists(backup);

    // Allowed layouts per last state: until output-committed the original and the output may each
    // be at either of their places; output-committed needs the output placed and the original
    // backed up or removed; complete needs the backup gone; rolled-back needs everything back as
    // it started; manual-recovery-required only asks that the backup hold the original;
    // original-retained needs the output placed and the original at either place. Any other state
    // leaves consistent false.
    bool consistent = false;
    if (state.isEmpty() || state == QStringLiteral("prepared")
        || state == QStringLiteral("original-backed-up"))
        consistent = (sourceHome || sourceBackedUp) && (outputWaiting || outputPlaced);
    else if (state == QStringLiteral("output-committed"))
        consistent = outputPlaced && (sourceBackedUp || backupGone);
    else if (state == QStringLiteral("complete"))
        consistent = outputPlaced && backupGone;
    else if (state == QStringLiteral("rolled-back"))
        consistent = sourceHome && backupGone && outputWaiting;
    else if (state == QStringLiteral("manual-recovery-required"))
        consistent = sourceBackedUp;
    else if (state == QStringLiteral("original-retained"))
        consistent = outputPlaced && (sourceBackedUp || sourceHome);
    // No journal means the commit never began, so nothing may have moved.
    if (state.isEmpty())
        consistent = consistent && sourceHome && outputWaiting;

    // A refused commit leaves the source at its path and the output where it was.
    if (outcome.startsWith(QStringLiteral("ERROR")) || outcome == QStringLiteral("CANCELED"))
        consistent = consistent && sourceHome && outputWaiting;
    // A reported success must also have journalled complete.
    if (outcome == QStringLiteral("OK 1"))
        consistent = consistent && state == QStringLiteral("complete");
    if (consistent)
        return QString();
    // Names what lies at each place, source, output, other or - for absent, so a failing run shows
    // where the material ended up.
    return QStringLiteral("state=%1 outcome=%2 source=%3 backup=%4 target=%5 temporary=%6")
        .arg(state.isEmpty() ? QStringLiteral("(none)") : state, outcome,
             atSource.isEmpty()             ? QStringLiteral("-")
                 : atSource == f.sourceHash ? QStringLiteral("source")
                                            : QStringLiteral("other"),
             sourceBackedUp ? QStringLiteral("source")
                            : (backupGone ? QStringLiteral("-") : QStringLiteral("other")),
             outputPlaced ? QStringLiteral("output") : QStringLiteral("-"),
             outputWaiting ? QStringLiteral("output") : QStringLiteral("-"));
}

// One strace injection: the call name, its 1-based occurrence among all calls of that name in the
// run, used as when=, and the action.
struct Injection
{
    QString call;
    int when;
    QString action; // "signal=SIGKILL" or "error=EIO"
};

// A failed call is marked "(INJECTED)"; a killed one is the last call before the kill.
bool injectionReached(const QString &trace, const Injection &injection)
{
    // Any other action counts as reached once strace marks some call INJECTED, whichever call that
    // was.
    if (!injection.action.startsWith(QStringLiteral("signal=SIGKILL")))
        return trace.contains(QStringLiteral("INJECTED"));
    const QStringList lines = trace.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the match looks at the line before the kill note; a run that was never
    // killed returns false.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("killed by SIGKILL")))
            return lines[i - 1].contains(
                QRegularExpression(QStringLiteral("^(\\d+\\s+)?%1\\(").arg(injection.call)));
    }
    return false;
}

class ReplacementSweep : public ::testing::Test
{
protected:
    // Skips without strace, then runs one clean commit traced only for sweptCalls; its windows
    // drive every sweep of the test. The asserts require the probe to succeed with at least two
    // renameat2 and five fsync calls inside the commit, so a trace without a real commit fails
    // here instead of sweeping nothing.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            GTEST_SKIP() << "strace is not installed";
        ASSERT_TRUE(dir.isValid());
        Fixture probe(dir.filePath(QStringLiteral("probe")));
        const Outcome traced = runTraced(
            probe,
            {QStringLiteral("-e"), QStringLiteral("trace=") + sweptCalls.join(QLatin1Char(','))});
        ASSERT_EQ(traced.output, QStringLiteral("OK 1")) << traced.trace.toStdString();
        windows = commitCalls(traced.trace);
        ASSERT_GT(windows[QStringLiteral("renameat2")].inCommit, 1);
        ASSERT_GT(windows[QStringLiteral("fsync")].inCommit, 4);
    }

    // Runs every injection on a fresh fixture, four at a time; returns one line per fault.
    QStringList sweep(const std::vector<Injection> &injections, bool elsewhere = false)
    {
        QStringList faults;
        std::vector<std::future<QString>> running;
        // Waits for the batch in launch order and keeps the non-empty fault lines; results is read
        // by the tests only after the final flush.
        auto flush = [&] {
            for (auto &result : running) {
                const QString fault = result.get();
                if (!fault.isEmpty())
                    faults << fault;
            }
            running.clear();
        };
        for (const Injection &injection : injections) {
            // Every run gets a fresh numbered root, so the first run of a test is run-1.
            const QString root = dir.filePath(QStringLiteral("run-%1").arg(++runs));
            // Copies root, injection and elsewhere because the task outlives this loop iteration;
            // this is captured for results and its lock.
            running.push_back(std::async(std::launch::async, [=, this] {
                Fixture fixture(root, elsewhere);
                const Outcome outcome = runTraced(fixture,
                                                  {QStringLiteral("-e"),
                                                   QStringLiteral("inject=%1:%2:when=%3")
                                                       .arg(injection.call, injection.action)
                                                       .arg(injection.when)});
                const QString label = QStringLiteral("%1 #%2 %3: ")
                                          .arg(injection.call)
                                          .arg(injection.when)
                                          .arg(injection.action);
                // A run whose injection never happened proves nothing, so it is reported as a
                // fault and its output is not recorded.
                if (!injectionReached(outcome.trace, injection))
                    return label + QStringLiteral("the injection was not reached");
                const QString fault = checkMaterial(fixture, outcome.output);
                {
                    // Four runs end side by side.
                    const std::lock_guard lock(resultsLock);
                    results[label] = outcome.output;
                }
                return fault.isEmpty() ? QString() : label + fault;
            }));
            // At most four children run at once; the batch is drained before more start.
            if (running.size() == 4)
                flush();
        }
        flush();
        return faults;
    }

    // Makes one injection per call the probe's commit made: a call with before 3 and inCommit 2
    // gets when=4 and when=5. includeEnd adds the write carrying COMMIT-END, number before +
    // inCommit + 1. Injections follow the map's name order.
    std::vector<Injection> everyCommitCall(const QString &action, bool includeEnd) const
    {
        std::vector<Injection> injections;
        for (const auto &[name, window] : windows) {
            for (int k = 1; k <= window.inCommit; ++k)
                injections.push_back({name, window.before + k, action});
        }
        if (includeEnd) {
            const auto &writes = windows.at(QStringLiteral("write"));
            injections.push_back(
                {QStringLiteral("write"), writes.before + writes.inCommit + 1, action});
        }
        return injections;
    }

    QTemporaryDir dir;
    // Call windows of the probe, filled by SetUp for each test.
    std::map<QString, CallWindow> windows;
    // Numbers run folders across every sweep of one test.
    int runs = 0;
    // Child output per injection label, written by sweep's worker threads under resultsLock.
    std::map<QString, QString> results;
    std::mutex resultsLock;
};

} // namespace

// Kills the child at every commit call and at the end-marker write; a run that still printed
// output was not killed where it should have been.
TEST_F(ReplacementSweep, KillAtEveryCallKeepsTheMaterial)
{
    const auto injections = everyCommitCall(QStringLiteral("signal=SIGKILL"), true);
    const QStringList faults = sweep(injections);
    EXPECT_EQ(faults, QStringList());
    for (const auto &[label, output] : results)
        EXPECT_EQ(output, QString()) << label.toStdString() << " finished instead of dying";
    std::printf("kill sweep: %zu kill points, %lld faults\n", injections.size(),
                static_cast<long long>(faults.size()));
}

// Fails every commit call in turn with each of four errors. Besides no layout faults, the sweep
// must include at least one refusal and at least one output containing the phrase counted as
// retained.
TEST_F(ReplacementSweep, FailureAtEveryCallKeepsTheMaterial)
{
    std::vector<Injection> injections;
    for (const char *error : {"EIO", "ENOSPC", "EACCES", "EEXIST"}) {
        const auto some = everyCommitCall(QStringLiteral("error=") + QLatin1String(error), false);
        injections.insert(injections.end(), some.begin(), some.end());
    }
    const QStringList faults = sweep(injections);
    EXPECT_EQ(faults, QStringList());
    int refused = 0, retained = 0, complete = 0;
    for (const auto &[label, output] : results) {
        refused += output.startsWith(QStringLiteral("ERROR"));
        retained += output.contains(QStringLiteral("原文件保留于"));
        complete += output == QStringLiteral("OK 1");
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(retained, 0);
    std::printf("error sweep: %zu failed calls; %d refused with the source in place, %d kept the "
                "backup, %d completed\n",
                injections.size(), refused, retained, complete);
}

// Fails the commit's single unlink with EACCES while the output goes to a separate folder, using
// the window of the in-place probe. The run must still report OK 0 with a message ending in the
// source path under run-1, this test's first run.
TEST_F(ReplacementSweep, UndeletableBackupGoesBackWhenTheTargetIsElsewhere)
{
    const auto &unlinks = windows.at(QStringLiteral("unlink"));
    ASSERT_EQ(unlinks.inCommit, 1);
    const QStringList faults = sweep(
        {{QStringLiteral("unlink"), unlinks.before + 1, QStringLiteral("error=EACCES")}}, true);
    EXPECT_EQ(faults, QStringList());
    ASSERT_EQ(results.size(), 1u);
    const Fixture names(dir.filePath(QStringLiteral("names")), true);
    EXPECT_EQ(results.begin()->second,
              QStringLiteral("OK 0 输出已保存，但原文件未能删除；原文件保留于：")
                  + dir.filePath(QStringLiteral("run-1/media/clip.mp4")));
}

// Sends SIGUSR1 at the commit's first renameat2 and passes --stop-on-usr1 to the child; the run
// must end CANCELED with a rolled-back journal and the material where it started.
TEST_F(ReplacementSweep, StopBetweenBackupAndMoveRollsBack)
{
    const auto &renames = windows.at(QStringLiteral("renameat2"));
    Fixture fixture(dir.filePath(QStringLiteral("stop")));
    const Outcome outcome = runTraced(
        fixture,
        {QStringLiteral("-e"),
         QStringLiteral("inject=renameat2:signal=SIGUSR1:when=%1").arg(renames.before + 1)},
        {QStringLiteral("--stop-on-usr1")});
    EXPECT_EQ(outcome.output, QStringLiteral("CANCELED"));
    QString backup;
    EXPECT_EQ(journalState(fixture.settings, &backup), QStringLiteral("rolled-back"));
    EXPECT_EQ(checkMaterial(fixture, outcome.output), QString());
}
