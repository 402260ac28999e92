// The tool runner with real child processes: line splitting and collection, the output cap,
// start failures, cancellation, pause and resume of the whole group, and the tool lookup.
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "platform/Process.h"
#include "platform/TukError.h"

#include "FakeTool.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using tuk::OperationCanceled;
using tuk::ProcessRunner;
using tuk::RunContext;
using tuk::RunControl;
using tuk::TukError;
using tuk::test::eventually;
using tuk::test::processState;
using tuk::test::writeScript;

namespace {

// Fixture giving each test its own temporary folder. Scripts written there are removed with it
// when the test ends, so tests never share tools or marker files.
class ProcessRunnerTest : public ::testing::Test
{
protected:
    // Writes `body` through writeScript as a script named `name` in the fixture's folder and
    // returns its path. Tests then start that path with ProcessRunner::Run.
    QString script(const char *name, const char *body)
    {
        return writeScript(dir, QString::fromLatin1(name), QByteArray(body));
    }
    QTemporaryDir dir;
};

// Collects lines from a reader thread and lets the test wait for the first one.
struct Lines
{
    // Guards `lines`, because the listener runs on the runner's reader thread while the test reads
    // the list from its own thread.
    std::mutex lock;
    QStringList lines;
    // Set only after a line has been stored. A test can poll it through eventually() without
    // taking the lock, then read the first line.
    std::atomic<bool> any = false;
    // The callback captures `this`, so the Lines object must outlive the Run call that uses it.
    ProcessRunner::LineListener listener()
    {
        return [this](const QString &line) {
            std::lock_guard guard(lock);
            lines << line;
            any = true;
        };
    }
};

} // namespace

// Standard output mixes CRLF, a lone CR, a lone LF and an unterminated tail "d". Each terminator
// ends one line, CRLF counts as one, and the tail still becomes a line. Standard error carries a
// non-ASCII message with the argument, then "\r\n\n", which gives two empty lines.
TEST_F(ProcessRunnerTest, SplitsLinesAtEveryTerminatorAndCollectsBothStreams)
{
    const QString tool = script("tool", R"(printf 'a\r\nb\rc\nd'
printf '错误 %s\n' "$1" >&2
printf '\r\n\n' >&2
exit 3)");
    Lines out;
    Lines err;
    // The argument holds spaces and arrives in the script as the single "$1", so the runner passes
    // it without any shell splitting.
    const auto result = ProcessRunner::Run(tool, {QStringLiteral("两 个 词")}, RunContext {},
                                           out.listener(), err.listener());
    EXPECT_EQ(result.ExitCode, 3);
    // Output joins the lines with "\n" and adds one after each, including the last. So
    // "a\r\nb\rc\nd" becomes "a\nb\nc\nd\n", and the missing final terminator is supplied.
    EXPECT_EQ(result.Output, QStringLiteral("a\nb\nc\nd\n"));
    // The message line plus the two empty lines from "\r\n\n" give three line feeds in the
    // collected error text.
    EXPECT_EQ(result.Error, QStringLiteral("错误 两 个 词\n\n\n"));
    EXPECT_EQ(out.lines, QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(err.lines, QStringList({"错误 两 个 词", "", ""}));
}

TEST_F(ProcessRunnerTest, TerminatorSplitAcrossReadsCountsOnce)
{
    // The "\r" and the "\n" arrive in separate writes, far enough apart to be separate reads.
    const QString tool = script("tool", "printf 'x\\r'; sleep 0.2; printf '\\ny\\n'");
    // If a "\r" ending one read and a "\n" starting the next were counted as two terminators, an
    // empty line would appear between x and y. The expected "x\ny\n" shows the pair is joined
    // across the read boundary.
    const auto result = ProcessRunner::Run(tool, {}, RunContext {});
    EXPECT_EQ(result.Output, QStringLiteral("x\ny\n"));
}

TEST_F(ProcessRunnerTest, FloodReachesListenerWhileCollectionStopsNearTheLimit)
{
    // 150,000 lines of 19 characters: 3,000,000 characters with their line feeds.
    const QString tool = script("flood", "yes 0123456789abcdefg_ | head -n 150000 >&2");
    // Atomic because the error listener runs on a reader thread, not on the test thread.
    std::atomic<long> count = 0;
    std::atomic<bool> allEqual = true;
    const auto result = ProcessRunner::Run(tool, {}, RunContext {}, {}, [&](const QString &line) {
        if (line != QLatin1String("0123456789abcdefg_"))
            allEqual = false;
        ++count;
    });
    EXPECT_EQ(result.ExitCode, 0);
    // Every one of the 150,000 lines reaches the listener, even though collection stops near
    // CollectLimit.
    EXPECT_EQ(count, 150000);
    EXPECT_TRUE(allEqual);
    // Collection stops once the text reaches CollectLimit but keeps the whole line that crossed
    // it. Each line is 18 characters plus "\n", so the size lands between CollectLimit and
    // CollectLimit + 19, and the text still ends with a complete line.
    EXPECT_GE(result.Error.size(), ProcessRunner::CollectLimit);
    EXPECT_LT(result.Error.size(), ProcessRunner::CollectLimit + 20);
    EXPECT_TRUE(result.Error.endsWith(QLatin1String("_\n")));
}

// Three million characters with no terminator at all must still reach the listener. They arrive as
// several pieces, none longer than Process::MaxLineBytes, that add up to every character.
TEST_F(ProcessRunnerTest, LineWithoutEndIsHandedOnInBoundedPieces)
{
    // tr turns each NUL byte that head reads from /dev/zero into 'z', giving one endless-looking
    // line.
    const QString tool = script("longline", "head -c 3000000 /dev/zero | tr '\\0' 'z'");
    qsizetype longest = 0;
    qsizetype total = 0;
    ProcessRunner::Run(tool, {}, RunContext {}, [&](const QString &line) {
        longest = std::max(longest, line.size());
        total += line.size();
    });
    // The total shows no character is lost or added at the piece boundaries.
    EXPECT_EQ(total, 3000000);
    EXPECT_LE(longest, tuk::platform::Process::MaxLineBytes);
}

TEST_F(ProcessRunnerTest, LongLineIsCollectedWholeAndEndsOnlyAtItsTerminator)
{
    // Listener pieces are bounded, but collected Output is not split at them. The 1,500,000 z's
    // must come back as one line, followed by "\nend\n", with no line feed inserted where a piece
    // ended.
    const QString tool
        = script("longline-ended", "head -c 1500000 /dev/zero | tr '\\0' 'z'; printf '\\nend\\n'");
    const auto result = ProcessRunner::Run(tool, {}, RunContext {});
    EXPECT_EQ(result.ExitCode, 0);
    // On failure the message reports the line count instead of printing the 1.5-million-character
    // string.
    EXPECT_TRUE(result.Output == QString(1500000, u'z') + QStringLiteral("\nend\n"))
        << "lines: " << result.Output.split(u'\n').size();
}

// Three start failures are tried: a path that does not exist, an empty plain file without execute
// permission, and a folder. Each must throw an IO TukError whose message begins with the
// start-failure prefix and contains the program path.
TEST_F(ProcessRunnerTest, StartFailuresAreReportedAndLeakNothing)
{
    const QString notExecutable = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Counted before the failures. After them and one successful run, the count must be unchanged,
    // so neither the failed starts nor a normal run leaves pipes or other descriptors open.
    const int before = tuk::test::openDescriptorCount();
    for (const QString &program :
         {dir.filePath(QStringLiteral("missing")), notExecutable, dir.path()}) {
        try {
            ProcessRunner::Run(program, {}, RunContext {});
            ADD_FAILURE() << "started " << program.toStdString();
        } catch (const TukError &e) {
            EXPECT_TRUE(e.isIo());
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法启动外部程序："))) << e.what();
            EXPECT_TRUE(e.message().contains(program));
        }
    }
    // A successful run after the failures shows the runner still works, and that its own
    // descriptors are closed by the time Run returns.
    ProcessRunner::Run(script("ok", "echo ok"), {}, RunContext {});
    EXPECT_EQ(tuk::test::openDescriptorCount(), before);
}

TEST_F(ProcessRunnerTest, ChildGetsNullInputAndNoInheritedDescriptors)
{
    // The test process holds other descriptors; the child sees only 0, 1, 2 (and the one "ls"
    // opens to read the folder).
    QFile keepOpen(script("held", "true"));
    // Holding this file open gives the test process a descriptor above 2. A child that inherited
    // descriptors would list it.
    ASSERT_TRUE(keepOpen.open(QIODevice::ReadOnly));
    const auto listing
        = ProcessRunner::Run(QStringLiteral("/bin/ls"), {"/proc/self/fd"}, RunContext {});
    EXPECT_EQ(listing.Output, QStringLiteral("0\n1\n2\n3\n"));
    // readlink on the child's descriptor 0 shows where its standard input points. /dev/null means
    // a tool that reads input gets end-of-file at once instead of blocking.
    const auto input
        = ProcessRunner::Run(QStringLiteral("/bin/readlink"), {"/proc/self/fd/0"}, RunContext {});
    EXPECT_EQ(input.Output, QStringLiteral("/dev/null\n"));
}

TEST_F(ProcessRunnerTest, CancellationKillsTheWholeGroupAndReapsIt)
{
    // The script starts a background sleep, prints its own pid ($$) and the sleep's pid ($!) on
    // one line, then waits for the sleep.
    const QString tool = script("hang", "sleep 60 &\necho $$ $!\nwait");
    const int descriptorsBefore = tuk::test::openDescriptorCount();
    std::stop_source stop;
    Lines out;
    auto run = std::async(std::launch::async, [&] {
        return ProcessRunner::Run(tool, {}, RunContext {stop.get_token()}, out.listener());
    });
    // Waiting for the first line guarantees both pids exist and were printed before the stop is
    // requested. Without it the stop could race the script's startup.
    ASSERT_TRUE(eventually([&] { return out.any.load(); }));
    const QStringList pids = out.lines.first().split(u' ');
    stop.request_stop();
    // Five seconds is far below the sleep's 60, so returning in time shows the group was killed
    // rather than waited out.
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(run.get(), OperationCanceled);
    // The script is reaped by us; its background child is gone or awaits its new parent.
    EXPECT_EQ(processState(pids[0].toLongLong()), 0);
    EXPECT_TRUE(eventually([&] {
        const char state = processState(pids[1].toLongLong());
        return state == 0 || state == 'Z';
    }));
    // The descriptor count returning to its starting value shows a cancelled run closes its pipes
    // too.
    EXPECT_EQ(tuk::test::openDescriptorCount(), descriptorsBefore);
}

TEST_F(ProcessRunnerTest, ToolDiesWithTheProgramKilledOutright)
{
    // The program runs the tool on a worker thread, as the queue does; nothing of ours can run
    // once it is killed, so only the kernel can end the tool.
    const QString tool = script("tool", "echo $$\nexec sleep 60");
    QProcess parent;
    // The helper program named by TUK_RUNNER_PARENT gets the script path as its only argument. The
    // script's "echo $$" reaches the test through the helper's standard output.
    parent.start(QStringLiteral(TUK_RUNNER_PARENT), {tool});
    ASSERT_TRUE(parent.waitForStarted());
    QByteArray output;
    // Reads until a whole line has arrived, or ten seconds pass with no output; the pid is parsed
    // from that line.
    while (!output.contains('\n') && parent.waitForReadyRead(10000))
        output += parent.readAllStandardOutput();
    const qint64 pid = output.trimmed().toLongLong();
    ASSERT_GT(pid, 0) << output.constData();
    // Waiting for 'S' makes sure the tool is running and blocked before its parent is killed.
    ASSERT_TRUE(eventually([&] { return processState(pid) == 'S'; }));
    ::kill(pid_t(parent.processId()), SIGKILL);
    ASSERT_TRUE(parent.waitForFinished());
    const bool ended = eventually([&] {
        const char state = processState(pid);
        return state == 0 || state == 'Z';
    });
    // Kills a survivor here so a failing run does not leave a 60-second sleep behind.
    if (!ended)
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(ended);
}

TEST_F(ProcessRunnerTest, AlreadyCancelledTokenStartsNothing)
{
    // The script creates this marker only if it actually runs. Its absence proves a stopped token
    // prevents the start, rather than Run throwing after launching the child.
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString tool = script("tool", "touch \"$1\"");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(ProcessRunner::Run(tool, {marker}, RunContext {stop.get_token()}),
                 OperationCanceled);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ProcessRunnerTest, ListenerFailureKillsTheChildAndReachesTheCaller)
{
    // The child prints one line and then sleeps 60 s. The listener throws on that first line, on
    // the reader thread. Run must end the child and rethrow in the caller's thread well within
    // five seconds.
    const QString tool = script("chatty", "echo first; sleep 60");
    auto run = std::async(std::launch::async, [&] {
        return ProcessRunner::Run(tool, {}, RunContext {},
                                  [](const QString &) { throw std::runtime_error("boom"); });
    });
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(run.get(), std::runtime_error);
}

TEST_F(ProcessRunnerTest, PauseBeforeStartHoldsTheChildUntilResumed)
{
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString tool = script("tool", "touch \"$1\"");
    RunControl control;
    // Paused before Run is called, so Run must block before starting the child.
    control.Toggle();
    ASSERT_TRUE(control.IsPaused());
    auto run = std::async(std::launch::async, [&] {
        return ProcessRunner::Run(tool, {marker}, RunContext {{}, &control});
    });
    // After 300 ms Run has not returned and the marker is absent, so the child was never started.
    EXPECT_EQ(run.wait_for(300ms), std::future_status::timeout);
    EXPECT_FALSE(QFile::exists(marker));
    // Resuming lets Run start the script. The script creates the marker and exits with 0.
    control.Toggle();
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(run.get().ExitCode, 0);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(ProcessRunnerTest, PauseSuspendsTheRunningGroupAndResumeContinuesIt)
{
    const QString tool = script("tool", "sleep 60 &\necho $$ $!\nwait");
    RunControl control;
    std::stop_source stop;
    Lines out;
    auto run = std::async(std::launch::async, [&] {
        return ProcessRunner::Run(tool, {}, RunContext {stop.get_token(), &control},
                                  out.listener());
    });
    ASSERT_TRUE(eventually([&] { return out.any.load(); }));
    const QStringList pids = out.lines.first().split(u' ');
    // Pausing must stop both the script and its background sleep ('T'), which shows the signal
    // reaches the whole group, not only the direct child.
    control.Toggle();
    for (const QString &pid : pids)
        EXPECT_TRUE(eventually([&] { return processState(pid.toLongLong()) == 'T'; })) << "pid";
    // Resuming returns both to 'S', blocked in wait and in sleep.
    control.Toggle();
    for (const QString &pid : pids)
        EXPECT_TRUE(eventually([&] { return processState(pid.toLongLong()) == 'S'; })) << "pid";
    // Cancelling while paused kills the suspended group.
    control.Toggle();
    // Waits until the sleep is stopped again, so the cancellation below arrives while the group is
    // suspended.
    ASSERT_TRUE(eventually([&] { return processState(pids[1].toLongLong()) == 'T'; }));
    stop.request_stop();
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(run.get(), OperationCanceled);
    // The script is reaped even though it was stopped when the kill came.
    EXPECT_EQ(processState(pids[0].toLongLong()), 0);
}

TEST_F(ProcessRunnerTest, ChildAttachedWhilePausedIsSuspendedAtOnce)
{
    // Starts a lone sleep through Process::start outside ProcessRunner, so Attach and Detach are
    // exercised directly.
    auto child = tuk::platform::Process::start(QStringLiteral("/bin/sleep"), {"60"}, {}, {});
    RunControl control;
    control.Toggle();
    // Attaching while already paused must stop the child at once, without waiting for another
    // Toggle.
    control.Attach(child.get());
    // The stop signal is sent by Attach itself; the kernel shows it once the child handles it.
    EXPECT_TRUE(eventually([&] { return processState(child->id()) == 'T'; }, 2s));
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return processState(child->id()) != 'T'; }));
    control.Detach(child.get());
    // Detached: a further pause leaves it alone.
    control.Toggle();
    EXPECT_NE(processState(child->id()), 'T');
    const qint64 pid = child->id();
    // Resetting the owning pointer ends the child. State 0 right afterwards shows it was also
    // reaped, though the control was left paused.
    child.reset();
    EXPECT_EQ(processState(pid), 0);
}

TEST_F(ProcessRunnerTest, PauseSuspendsEveryCurrentChild)
{
    // An output is probed and decoded side by side under one control: a pause stops both.
    auto first = tuk::platform::Process::start(QStringLiteral("/bin/sleep"), {"60"}, {}, {});
    auto second = tuk::platform::Process::start(QStringLiteral("/bin/sleep"), {"60"}, {}, {});
    RunControl control;
    control.Attach(first.get());
    control.Attach(second.get());
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return processState(first->id()) == 'T'; }));
    EXPECT_TRUE(eventually([&] { return processState(second->id()) == 'T'; }));
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return processState(first->id()) != 'T'; }));
    EXPECT_TRUE(eventually([&] { return processState(second->id()) != 'T'; }));
    // The one that ended its work is forgotten; the other is still paused and resumed.
    control.Detach(first.get());
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return processState(second->id()) == 'T'; }));
    EXPECT_NE(processState(first->id()), 'T');
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return processState(second->id()) != 'T'; }));
}

TEST_F(ProcessRunnerTest, ToggleLeavesAChildThatHasEndedAlone)
{
    auto child = tuk::platform::Process::start(QStringLiteral("/bin/true"), {}, {}, {});
    // /bin/true exits at once; waitForExit makes sure it has ended before it is attached.
    child->waitForExit();
    RunControl control;
    control.Attach(child.get());
    // Pause and resume must not throw for a child that has already ended, and IsPaused must still
    // flip each time.
    EXPECT_NO_THROW(control.Toggle());
    EXPECT_TRUE(control.IsPaused());
    EXPECT_NO_THROW(control.Toggle());
    EXPECT_FALSE(control.IsPaused());
}

TEST_F(ProcessRunnerTest, WaitEndsWithCancellationWhilePaused)
{
    RunControl control;
    // When not paused, WaitWhilePaused returns at once, even with a default token that can never
    // be stopped.
    EXPECT_NO_THROW(control.WaitWhilePaused({}));
    control.Toggle();
    std::stop_source stop;
    auto wait = std::async(std::launch::async, [&] { control.WaitWhilePaused(stop.get_token()); });
    // When paused it blocks; 200 ms without returning shows it is waiting.
    EXPECT_EQ(wait.wait_for(200ms), std::future_status::timeout);
    stop.request_stop();
    ASSERT_EQ(wait.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(wait.get(), OperationCanceled);
    // Cancellation ends the wait but does not resume: the control stays paused.
    EXPECT_TRUE(control.IsPaused());
}

TEST(ProcessRunnerFindTool, ConfiguredPathWinsAndMissingToolsAreNamed)
{
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(QStringLiteral("tool"));
    const QString bundled = writeScript(programDir, QStringLiteral("tool/ffprobe"), "true");
    const QString configured = writeScript(programDir, QStringLiteral("my-ffprobe"), "true");

    // With no configured path, FindTool returns the bundled tool from the "tool" folder under the
    // program folder.
    EXPECT_EQ(ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe"), programDir.path()),
              bundled);
    // A configured path of only spaces counts as empty, so the bundled tool is used.
    EXPECT_EQ(ProcessRunner::FindTool(QStringLiteral("   "), QStringLiteral("ffprobe"),
                                      programDir.path()),
              bundled);
    // A configured path that exists is returned as given, ahead of the bundled copy.
    EXPECT_EQ(ProcessRunner::FindTool(configured, QStringLiteral("ffprobe"), programDir.path()),
              configured);

    // A configured path that does not exist is an error. FindTool does not fall back to the
    // bundled ffprobe, even though one exists.
    const QString missing = programDir.filePath(QStringLiteral("nowhere/ffprobe"));
    try {
        ProcessRunner::FindTool(missing, QStringLiteral("ffprobe"), programDir.path());
        ADD_FAILURE() << "a missing configured tool was accepted";
    } catch (const TukError &e) {
        EXPECT_EQ(e.kind(), TukError::Kind::FileNotFound);
        EXPECT_EQ(e.message(), QStringLiteral("设置中的ffprobe不存在：") + missing);
    }
    try {
        // There is neither a configured path nor a bundled ffmpeg. The error names the expected
        // bundled path and ends with guidance on restoring the tool folder or setting a path.
        ProcessRunner::FindTool(QString(), QStringLiteral("ffmpeg"), programDir.path());
        ADD_FAILURE() << "a missing bundled tool was accepted";
    } catch (const TukError &e) {
        EXPECT_EQ(e.kind(), TukError::Kind::FileNotFound);
        EXPECT_EQ(
            e.message(),
            QStringLiteral("随附的ffmpeg不存在：") + programDir.path()
                + QStringLiteral("/tool/ffmpeg。请完整解压程序及tool目录，或在设置中指定路径。"));
    }
}

TEST(ProcessRunnerFindTool, DefaultFolderIsBesideTheExecutable)
{
    // Without a program folder argument, FindTool looks in "tool" beside the running executable,
    // whose folder the build passes as TUK_TEST_BIN_DIR.
    EXPECT_EQ(ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe")),
              QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffprobe"));
}

TEST(ProcessRunnerLegacyTools, ClearsOnlyTheOldDefaultLocations)
{
    const struct
    {
        const char *ffmpeg;
        const char *ffprobe;
        const char *ffmpegAfter;
        const char *ffprobeAfter;
        // Whether ClearLegacyToolDefaults reports that it changed anything.
        bool changed;
    } cases[] = {
        {"c:/FFMPEG/ffmpeg.exe ", "", "", "", true},
        {"", "  C:\\ffmpeg\\FFPROBE.EXE", "", "", true},
        {"C:\\ffmpeg\\bin\\ffmpeg.exe", "C:\\ffmpeg\\ffmpeg.exe", "C:\\ffmpeg\\bin\\ffmpeg.exe",
         "C:\\ffmpeg\\ffmpeg.exe", false},
        {"/usr/bin/ffmpeg", "C:\\ffmpeg\\ffprobe.exe", "/usr/bin/ffmpeg", "", true},
    };
    // Matching ignores case, slash direction and surrounding spaces (first two cases). A path in a
    // "bin" subfolder, or one named after the other tool, is kept (third case). Only the field
    // that matches is cleared, and the return value is true whenever one was (fourth case).
    for (const auto &c : cases) {
        QString ffmpeg = QString::fromUtf8(c.ffmpeg);
        QString ffprobe = QString::fromUtf8(c.ffprobe);
        EXPECT_EQ(ProcessRunner::ClearLegacyToolDefaults(ffmpeg, ffprobe), c.changed) << c.ffmpeg;
        EXPECT_EQ(ffmpeg, QString::fromUtf8(c.ffmpegAfter));
        EXPECT_EQ(ffprobe, QString::fromUtf8(c.ffprobeAfter));
    }
}
