// tukpress-cli end to end: the built binary on tiny generated media with a settings folder of
// its own; exit codes, JSON events, the summary line, Ctrl+C and Ctrl+Z on a real encode.
#include "CliProcess.h"

#include "support/Polling.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each test gets a fresh temporary folder holding a 2-second clip, plus a settings folder inside
// it that every command receives through --settings-dir. Runs therefore share no settings, logs,
// statistics, presets or journals with other tests or with the user's own settings.
class Cli : public ::testing::Test
{
protected:
    // The ASSERT inside SetUp ends the test before its body runs if the temporary folder could not
    // be made, so no test body ever sees an invalid `dir`.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The clip is "clip.mp4" in the temporary folder, and outputs are written beside it (for
        // example "clip_x264.mp4"), so tests can predict output paths from `dir` alone.
        clip = Make(QStringLiteral("clip.mp4"), QStringLiteral("2"));
    }

    // Runs the bundled ffmpeg on a 160x96 test pattern and a sine tone, both `seconds` long,
    // encoded as H.264 and AAC; -shortest ends the file at the shorter input. A failed or slow
    // ffmpeg is only an EXPECT failure, so the path is returned even when no file was written
    // there.
    QString Make(const QString &name, const QString &seconds)
    {
        const QString path = dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=s=160x96:d=") + seconds, QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=d=") + seconds, QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                      QStringLiteral("-shortest"), path});
        // waitForFinished returns false if ffmpeg does not end within 60 seconds or never started.
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        return path;
    }

    // Every command line starts with the subcommand and the test's own settings folder; tests
    // append their options and files with <<.
    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"),
                dir.filePath(QStringLiteral("settings"))};
    }

    using Outcome = tuk::test::CliOutcome;

    // Uses the test process's environment and RunCli's three-minute wait, reading both streams
    // only once the CLI has ended.
    static Outcome Run(const QStringList &arguments) { return tuk::test::RunCli(arguments); }

    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed, so
    // outputs, logs and journals never outlive a test.
    QTemporaryDir dir;
    QString clip;
};

// The run state ("R", "S", "T", …) of process `pid`; empty when it is gone.
QString ProcessState(const QString &pid)
{
    // Depends on Linux /proc: each live process has a stat file whose third field is its run
    // state.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process that has exited and been reaped has no stat file, which is what makes the result
    // empty for a process that is gone.
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // lastIndexOf is used because the name inside the parentheses may itself contain ')'; for "12
    // (a) b) S 1" the last ')' is followed by a space, so +2 lands on 'S'.
    const QByteArray text = stat.readAll();
    // "pid (name) S …": the state follows the closing parenthesis.
    return QString::fromLatin1(text.mid(text.lastIndexOf(')') + 2, 1));
}

// The run states of the child processes of `pid`, from any of its threads.
QStringList ChildStates(qint64 pid)
{
    // Collects the states of all live children; a child that is listed but has already gone
    // contributes nothing.
    QStringList states;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // A child appears only in the children file of the thread that started it, so every thread of
    // the process is read and the results are merged.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The children file is a space-separated list of ids that may end with a separator or
        // newline, so empty pieces are trimmed and skipped.
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            // A child can exit between reading the list and reading its stat; ProcessState then
            // returns empty and the child is dropped.
            const QString state = ProcessState(QString::fromLatin1(child.trimmed()));
            if (!state.isEmpty())
                states << state;
        }
    }
    return states;
}

} // namespace

// Probing one readable and one unreadable file: the exit code is 1 when any file fails, yet each
// file still gets its own JSON line, in argument order.
TEST_F(Cli, ProbeJsonAndFailures)
{
    // Text content under an .mp4 name, so the extension alone cannot make it look like media.
    QFile bad(dir.filePath(QStringLiteral("bad.mp4")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not media");
    bad.close();
    const Outcome probe
        = Run(Base(QStringLiteral("probe")) << QStringLiteral("--json") << clip << bad.fileName());
    EXPECT_EQ(probe.code, 1);
    const QStringList lines = probe.out.split(u'\n', Qt::SkipEmptyParts);
    // Exactly two lines: the failure is reported as a JSON object on standard output as well, not
    // only on standard error.
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    // 160 is the width Make gives every clip (s=160x96); the single sine input gives one audio
    // stream.
    EXPECT_EQ(first.value(QStringLiteral("Width")).toInt(), 160);
    EXPECT_EQ(first.value(QStringLiteral("AudioCount")).toInt(), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("TrackLabel")));
    const QJsonObject second = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_TRUE(second.value(QStringLiteral("Error"))
                    .toString()
                    .startsWith(QStringLiteral("无法读取媒体：")));

    // After "--" an argument named like an option is a file to probe, not a request for help.
    const Outcome named
        = Run(Base(QStringLiteral("probe"))
              << QStringLiteral("--json") << QStringLiteral("--") << QStringLiteral("--help"));
    // Code 1 means a failed probe of a file literally named "--help"; printing help would have
    // exited 0.
    EXPECT_EQ(named.code, 1) << named.out.toStdString();
    // The help text would mention --version; its absence shows that help was not printed.
    EXPECT_FALSE(named.out.contains(QStringLiteral("--version"))) << named.out.toStdString();
    // The name shows up in the output because it was treated as a file path that could not be
    // read.
    EXPECT_TRUE(named.out.contains(QStringLiteral("--help"))) << named.out.toStdString();
}

// Each bad value or missing tool must stop the run with exit code 2 and its message on standard
// error before any encode starts.
TEST_F(Cli, BadValuesAndMissingToolsRunNothing)
{
    // 52 is one past the top of 0–51, 12.3456 has four decimals, the ffmpeg path does not exist
    // and "huge" is not a preset name.
    const struct
    {
        QStringList extra;
        QString message;
    } cases[] = {
        {{QStringLiteral("--crf"), QStringLiteral("52")}, QStringLiteral("自定CRF：0～51")},
        {{QStringLiteral("--crf"), QStringLiteral("12.3456")}, QStringLiteral("最多三位小数")},
        {{QStringLiteral("--ffmpeg"), QStringLiteral("/nonexistent/ffmpeg")},
         QStringLiteral("--ffmpeg 指定的 ffmpeg 不存在：/nonexistent/ffmpeg")},
        {{QStringLiteral("--preset"), QStringLiteral("huge")}, QStringLiteral("--preset 的值无效")},
    };
    // All four cases reuse the same clip, so an encode by any of them would leave an output beside
    // it.
    for (const auto &c : cases) {
        const Outcome run = Run(Base(QStringLiteral("run")) << c.extra << clip);
        EXPECT_EQ(run.code, 2) << c.message.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // No "clip_*" output exists after all four runs, which shows that none of them encoded
    // anything.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("clip_*")}).size(), 0);
}

// The encode log as written: its fixed lines as they are, or in debug mode ("debug.txt" with
// the code in the settings folder) each line after the time it was written.
TEST_F(Cli, DebugModeStampsEveryLogLineWithItsTime)
{
    // Logs are written under the settings folder in "logs", one .log file per encode.
    const QString settings = dir.filePath(QStringLiteral("settings"));
    // Returns the lines of the first log found and then deletes the logs folder, so each later
    // call sees only the log of the run just made.
    const auto firstLogLines = [&] {
        const QDir logs(settings + QStringLiteral("/logs"));
        const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
        // With no log, the empty path makes open fail and an empty list is returned, which the
        // size checks below turn into a failure.
        QFile log(names.isEmpty() ? QString() : logs.filePath(names.first()));
        if (!log.open(QIODevice::ReadOnly))
            return QStringList();
        // Drops the first three bytes of the file, then splits into lines; empty lines are removed
        // on the next line so a trailing newline does not add an entry.
        QStringList lines = QString::fromUtf8(log.readAll().mid(3)).split(u'\n');
        lines.removeAll(QString());
        QDir(settings + QStringLiteral("/logs")).removeRecursively();
        return lines;
    };
    // The template writes the output as "clip_out.mp4" beside the clip; both runs use the same
    // argument list.
    const QStringList run = Base(QStringLiteral("run"))
        << QStringLiteral("--template") << QStringLiteral("{Source}/{name}_out.{f}") << clip;
    ASSERT_EQ(Run(run).code, 0);
    const QStringList plain = firstLogLines();
    // At least four lines: the source line first, the end-of-run line second to last and the check
    // line last.
    ASSERT_GE(plain.size(), 4);
    EXPECT_EQ(plain.first(), QStringLiteral("源：") + clip);
    // The run's end, then what it checked and kept.
    EXPECT_TRUE(plain.at(plain.size() - 2).startsWith(QStringLiteral("完成：")));
    EXPECT_TRUE(plain.last().startsWith(QStringLiteral("核对：")));

    // Writing debug.txt into the settings folder is what switches the second run into debug mode.
    QFile debug(settings + QStringLiteral("/debug.txt"));
    ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
    debug.write("Qrx58174263");
    debug.close();
    // Removing the first run's output lets the second run produce the same output path, so only
    // the timestamps differ between the logs.
    QFile::remove(dir.filePath(QStringLiteral("clip_out.mp4")));
    ASSERT_EQ(Run(run).code, 0);
    const QStringList stamped = firstLogLines();
    // Debug mode adds a prefix to each line but no lines of its own.
    ASSERT_EQ(stamped.size(), plain.size());
    // "HH:MM:SS.mmm " is 12 characters of time plus one space, 13 in all, which is why mid(13)
    // below gives back the plain line.
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (const QString &line : stamped)
        EXPECT_TRUE(time.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(stamped.first().mid(13), plain.first());
    EXPECT_EQ(stamped.last().mid(13), plain.last());
}

TEST_F(Cli, RunPrintsEventsAndTheSummary)
{
    // The copy is the input for the failing run below; it is made before the first run so it is an
    // exact copy of the untouched clip.
    const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
    ASSERT_TRUE(QFile::copy(clip, copy));
    // The second task fails its checks: no video and no audio is refused by the encode.
    const Outcome run
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--preset")
                                          << QStringLiteral("share-small") << clip);
    // Exit code 0 with the share-small preset: the single task succeeds.
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Collects the "Event" field of every output line in order; a line that is not JSON would add
    // an empty string.
    QStringList events;
    for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts))
        events << QJsonDocument::fromJson(line.toUtf8())
                      .object()
                      .value(QStringLiteral("Event"))
                      .toString();
    // The first event announces the task and the last is the summary, with "done" somewhere
    // between.
    EXPECT_EQ(events.first(), QStringLiteral("added"));
    EXPECT_TRUE(events.contains(QStringLiteral("done")));
    EXPECT_EQ(events.last(), QStringLiteral("summary"));
    // The summary counts are checked in their Chinese text form in standard output: one success,
    // nothing failed, to review or replaced.
    EXPECT_TRUE(run.out.contains(QStringLiteral("处理结束：成功 1，失败 0，待检查 0，已替换 0。")));

    // Asking for neither video nor audio makes the task fail; a failed task gives exit code 1,
    // unlike the code 2 of bad arguments.
    const Outcome failing
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--no-video") << QStringLiteral("--no-audio") << copy);
    EXPECT_EQ(failing.code, 1);
    EXPECT_TRUE(failing.out.contains(QStringLiteral("× 编码失败")));
    EXPECT_TRUE(failing.out.contains(QStringLiteral("至少勾选导出视频或导出音频。")));

    // Statistics are read from the shared settings folder: only the successful encode is counted,
    // the failed one is not.
    const Outcome stats = Run(Base(QStringLiteral("stats")));
    EXPECT_EQ(stats.code, 0);
    EXPECT_TRUE(stats.out.contains(QStringLiteral("编码文件：1 个"))) << stats.out.toStdString();
}

TEST_F(Cli, CtrlCStopsTheQueueAndCtrlZPausesIt)
{
    // A 30-second clip keeps the encoder busy long enough to be stopped, continued and
    // interrupted.
    const QString longClip = Make(QStringLiteral("long.mp4"), QStringLiteral("30"));
    QProcess cli;
    cli.start(QStringLiteral(TUK_CLI_PATH),
              Base(QStringLiteral("run")) << QStringLiteral("--codec") << QStringLiteral("x264")
                                          << QStringLiteral("--json") << longClip);
    ASSERT_TRUE(cli.waitForStarted());
    // Wait for the first progress event: the encoder runs.
    QString output;
    // Waits at most 300 × 100 ms, about 30 seconds, for the first progress event, which shows the
    // encoder has started.
    for (int i = 0; i < 300 && !output.contains(QStringLiteral("\"progress\"")); ++i) {
        cli.waitForReadyRead(100);
        output += QString::fromUtf8(cli.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("\"progress\""))) << output.toStdString();

    // kill with a positive id signals the CLI alone, not its process group, so the encoder is
    // stopped only if the CLI passes the stop on itself.
    kill(pid_t(cli.processId()), SIGTSTP);
    // The encoder is suspended with the program.
    EXPECT_TRUE(tuk::test::eventually([&] {
        // "T" is the stopped state in /proc; eventually polls until some child is stopped or its
        // time runs out.
        return ChildStates(cli.processId()).contains(QStringLiteral("T"));
    })) << ChildStates(cli.processId()).join(u',').toStdString();
    // The program stops itself after its encoder; a continue sent before that, as a shell never
    // does, would be lost and leave it stopped.
    EXPECT_TRUE(tuk::test::eventually(
        [&] { return ProcessState(QString::number(cli.processId())) == QStringLiteral("T"); }));
    // SIGCONT is sent only after the CLI itself shows "T", so it cannot be lost before the CLI
    // stops.
    kill(pid_t(cli.processId()), SIGCONT);
    // The continue must reach the encoder too: no child may stay stopped.
    EXPECT_TRUE(tuk::test::eventually(
        [&] { return !ChildStates(cli.processId()).contains(QStringLiteral("T")); }));
    // SIGINT to the running CLI must stop the whole queue.
    kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    output += QString::fromUtf8(cli.readAllStandardOutput());
    // 130 is 128 plus SIGINT's number 2, the usual exit code of a program ended by Ctrl+C.
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_TRUE(output.contains(QStringLiteral("\"stopped\""))) << output.toStdString();
    // The message states that the queue stopped and unfinished tasks stay in the list.
    EXPECT_TRUE(output.contains(QStringLiteral("已停止整个队列，未完成的任务保留在列表")));
    // No temporary output is left behind.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

// "args" prints the ffmpeg command line it would run, one argument per line, without encoding.
TEST_F(Cli, ArgsGiveTheCommandLineAndTheTarget)
{
    const Outcome listed
        = Run(Base(QStringLiteral("args"))
              << QStringLiteral("--codec") << QStringLiteral("x264") << QStringLiteral("--crf")
              << QStringLiteral("23") << QStringLiteral("--scale") << QStringLiteral("1/2")
              << QStringLiteral("--no-audio") << clip);
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    // 1/2 of 160x96 gives scale=80:48; --no-audio gives -an; "-t 2" is the clip's 2-second length;
    // the output is "clip_x264.mp4" beside the source.
    const QStringList expected {
        QStringLiteral("-hide_banner"),
        QStringLiteral("-nostdin"),
        QStringLiteral("-y"),
        QStringLiteral("-i"),
        clip,
        QStringLiteral("-map"),
        QStringLiteral("0:v:0"),
        QStringLiteral("-an"),
        QStringLiteral("-map_metadata"),
        QStringLiteral("0"),
        QStringLiteral("-map_chapters"),
        QStringLiteral("0"),
        QStringLiteral("-sn"),
        QStringLiteral("-dn"),
        QStringLiteral("-vf"),
        QStringLiteral("scale=80:48:flags=lanczos,setsar=1,format=yuv420p"),
        QStringLiteral("-c:v"),
        QStringLiteral("libx264"),
        QStringLiteral("-preset"),
        QStringLiteral("medium"),
        QStringLiteral("-crf"),
        QStringLiteral("23"),
        QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"),
        QStringLiteral("-fps_mode"),
        QStringLiteral("passthrough"),
        QStringLiteral("-metadata:s:v:0"),
        QStringLiteral("rotate=0"),
        QStringLiteral("-movflags"),
        QStringLiteral("+faststart+use_metadata_tags"),
        QStringLiteral("-t"),
        QStringLiteral("2"),
        QStringLiteral("-max_muxing_queue_size"),
        QStringLiteral("2048"),
        QStringLiteral("-progress"),
        QStringLiteral("pipe:1"),
        QStringLiteral("-nostats"),
        dir.filePath(QStringLiteral("clip_x264.mp4")),
    };
    // Compared as a whole list, so argument order matters as much as content.
    EXPECT_EQ(listed.out.split(u'\n', Qt::SkipEmptyParts), expected);

    // A forced encoder and a trial: one JSON array, the seek first, the trial name last.
    const Outcome trial
        = Run(Base(QStringLiteral("args"))
              << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("h265")
              << QStringLiteral("--encoder") << QStringLiteral("libx265")
              << QStringLiteral("--trial") << QStringLiteral("0:00:00.5-0:00:01.5") << clip);
    ASSERT_EQ(trial.code, 0) << trial.err.toStdString();
    // With --json the whole output is a single JSON array of strings.
    const QJsonArray array = QJsonDocument::fromJson(trial.out.toUtf8()).array();
    QStringList arguments;
    for (const QJsonValue &value : array)
        arguments << value.toString();
    // Indexes 3 and 4 follow -hide_banner, -nostdin and -y, so the seek comes before -i; a trial
    // starting at 0.5 s gives "-ss 0.5".
    EXPECT_EQ(arguments.mid(3, 2), (QStringList {QStringLiteral("-ss"), QStringLiteral("0.5")}));
    EXPECT_TRUE(arguments.contains(QStringLiteral("libx265")));
    // The search for "-t" starts at index 6 to pass the seek and input; its value 1 is the trial
    // length, 1.5 − 0.5.
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-t"), 6) + 1), QStringLiteral("1"));
    // A trial output gets " (试压)" after the codec in its name.
    EXPECT_EQ(arguments.last(), dir.filePath(QStringLiteral("clip_h265 (试压).mp4")));
}

TEST_F(Cli, SavedPresetIsListedAndApplied)
{
    // Saves a preset named "小文件" holding codec, CRF and scale into the test's settings folder.
    const Outcome saved
        = Run(Base(QStringLiteral("presets"))
              << QStringLiteral("--save-preset") << QStringLiteral("小文件")
              << QStringLiteral("--codec") << QStringLiteral("x264") << QStringLiteral("--crf")
              << QStringLiteral("30") << QStringLiteral("--scale") << QStringLiteral("1/2"));
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.startsWith(QStringLiteral("已保存预设：小文件")))
        << saved.out.toStdString();

    // The settings folder is fresh, so the saved preset is the only one and the whole output
    // parses as one JSON object.
    const Outcome listed = Run(Base(QStringLiteral("presets")) << QStringLiteral("--json"));
    ASSERT_EQ(listed.code, 0);
    const QJsonObject preset = QJsonDocument::fromJson(listed.out.toUtf8()).object();
    EXPECT_EQ(preset.value(QStringLiteral("Name")).toString(), QStringLiteral("小文件"));
    // The listed path must name a file that exists, the stored preset.
    EXPECT_TRUE(QFileInfo::exists(preset.value(QStringLiteral("Path")).toString()));

    // Applying the preset by name must reproduce its codec, CRF and half-size scale in the command
    // line.
    const Outcome applied = Run(Base(QStringLiteral("args")) << QStringLiteral("--user-preset")
                                                             << QStringLiteral("小文件") << clip);
    ASSERT_EQ(applied.code, 0) << applied.err.toStdString();
    const QStringList arguments = applied.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-c:v")) + 1),
              QStringLiteral("libx264"));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-crf")) + 1), QStringLiteral("30"));
    EXPECT_TRUE(
        arguments.contains(QStringLiteral("scale=80:48:flags=lanczos,setsar=1,format=yuv420p")));

    // An unknown preset name is a bad argument: exit code 2 with the name in the message.
    const Outcome unknown = Run(Base(QStringLiteral("args")) << QStringLiteral("--user-preset")
                                                             << QStringLiteral("大文件") << clip);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("找不到用户预设：大文件")));
}

TEST_F(Cli, RecoverListsUnfinishedReplacementsAndRestoresABackup)
{
    // Journals live in "replacements" under the settings folder, one .log file per replacement id.
    const QDir journals(dir.filePath(QStringLiteral("settings/replacements")));
    ASSERT_TRUE(QDir().mkpath(journals.path()));
    // Writes a journal with SOURCE, BACKUP (".tuk-original-<id>.mp4" in the test folder) and
    // OUTPUT lines, then one STATE line per step in order, and returns its path.
    const auto journal = [&](const QString &id, const QString &source, const QStringList &states) {
        QFile file(journals.filePath(id + QStringLiteral(".log")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QString text = QStringLiteral("SOURCE=") + source + QStringLiteral("\nBACKUP=")
            + dir.filePath(QStringLiteral(".tuk-original-") + id + QStringLiteral(".mp4"))
            + QStringLiteral("\nOUTPUT=") + source + u'\n';
        for (const QString &state : states)
            text += QStringLiteral("STATE=") + state + u'\n';
        file.write(text.toUtf8());
        return file.fileName();
    };
    // "lost.mp4" is never created: the source is missing, as when a replacement stopped after the
    // backup.
    const QString lost = dir.filePath(QStringLiteral("lost.mp4"));
    const QString backup = dir.filePath(QStringLiteral(".tuk-original-aaa.mp4"));
    // Renaming the clip puts the only copy of the original at the backup path.
    ASSERT_TRUE(QFile::rename(clip, backup));
    // Journal "aaa" stops at original-backed-up, so it is unfinished.
    const QString open
        = journal(QStringLiteral("aaa"), lost,
                  {QStringLiteral("prepared"), QStringLiteral("original-backed-up")});
    // Journal "bbb" reached complete; only its absence from the list is checked.
    journal(QStringLiteral("bbb"), dir.filePath(QStringLiteral("done.mp4")),
            {QStringLiteral("prepared"), QStringLiteral("original-backed-up"),
             QStringLiteral("output-committed"), QStringLiteral("complete")});
    // Something already stands at this source path: it is listed but never overwritten.
    const QString taken = Make(QStringLiteral("taken.mp4"), QStringLiteral("1"));
    // A backup for "ccc" exists, but its source path is already taken by another file.
    QFile::copy(taken, dir.filePath(QStringLiteral(".tuk-original-ccc.mp4")));
    // Journal "ccc" stops at prepared.
    const QString blocked = journal(QStringLiteral("ccc"), taken, {QStringLiteral("prepared")});

    const Outcome listed = Run(Base(QStringLiteral("recover")) << QStringLiteral("--json"));
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // Two lines: the unfinished "aaa" and "ccc"; the completed "bbb" is left out.
    ASSERT_EQ(lines.size(), 2) << listed.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(first.value(QStringLiteral("Journal")).toString(), open);
    EXPECT_EQ(first.value(QStringLiteral("State")).toString(),
              QStringLiteral("original-backed-up"));
    // The whereabouts line names the backup as the place where the original now is.
    EXPECT_EQ(first.value(QStringLiteral("Whereabouts")).toString(),
              QStringLiteral("原文件在备份：") + backup);
    EXPECT_TRUE(QFileInfo::exists(backup));

    // --restore acts on every unfinished journal it can.
    const Outcome restored = Run(Base(QStringLiteral("recover")) << QStringLiteral("--restore"));
    EXPECT_EQ(restored.code, 0) << restored.err.toStdString();
    // The original is back at its source path and the backup path is empty, so it was moved, not
    // copied.
    EXPECT_TRUE(restored.out.contains(QStringLiteral("已恢复：") + lost));
    EXPECT_TRUE(QFileInfo::exists(lost));
    EXPECT_FALSE(QFileInfo::exists(backup));
    QFile openJournal(open);
    ASSERT_TRUE(openJournal.open(QIODevice::ReadOnly));
    // The journal records the rollback as its new last state.
    EXPECT_TRUE(openJournal.readAll().endsWith("STATE=rolled-back\n"));
    // The "ccc" backup stays because a file already stands at its source path.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral(".tuk-original-ccc.mp4"))));
    // The blocked journal is still named in the output, so the user can see it.
    EXPECT_TRUE(restored.out.contains(blocked));

    // After the rollback, "aaa" is no longer unfinished and is not listed.
    const Outcome after = Run(Base(QStringLiteral("recover")));
    EXPECT_FALSE(after.out.contains(open));
}

TEST_F(Cli, ReplacementNeedsAConfirmationAndATrialLeavesTheSource)
{
    // The clip's bytes are read once to compare after the trial.
    const QByteArray before = [&] {
        QFile file(clip);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Standard input is a pipe here: nobody can be asked, so nothing runs.
    const Outcome refused
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--replace-source") << clip);
    // Without a terminal and without --yes, replacing is refused with exit code 2.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("替换原文件需要确认：请在终端上运行，或加 --yes 确认。")))
        << refused.err.toStdString();
    // Only the clip is in the folder: no output or temporary file was written. The settings folder
    // is not a file and is not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A trial writes a separate output and leaves the source alone, even with --replace-source and
    // --yes.
    const Outcome trial
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("x264")
              << QStringLiteral("--replace-source") << QStringLiteral("--yes")
              << QStringLiteral("--trial") << QStringLiteral("0:00:00.5-0:00:01.5") << clip);
    ASSERT_EQ(trial.code, 0) << trial.err.toStdString();
    const QString output = dir.filePath(QStringLiteral("clip_x264 (试压).mp4"));
    EXPECT_TRUE(QFileInfo::exists(output));
    // Keeps the last "done" event found, the one for the single task.
    QJsonObject done;
    for (const QString &line : trial.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
        if (event.value(QStringLiteral("Event")).toString() == QStringLiteral("done"))
            done = event;
    }
    EXPECT_EQ(done.value(QStringLiteral("Output")).toString(), output) << trial.out.toStdString();
    EXPECT_TRUE(trial.out.contains(QStringLiteral("试压完成：") + output));
    // A trial prints its own completion line and no queue summary.
    EXPECT_FALSE(trial.out.contains(QStringLiteral("处理结束")));
    QFile source(clip);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The source bytes are unchanged.
    EXPECT_EQ(source.readAll(), before);

    // The range 1–9 s reaches beyond the 2-second clip and is refused with exit code 2.
    const Outcome outside
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--trial") << QStringLiteral("0:00:01-0:00:09") << clip);
    EXPECT_EQ(outside.code, 2);
    EXPECT_TRUE(outside.err.contains(QStringLiteral("请输入有效时间")));
}

TEST_F(Cli, RunTakesTheMediaFilesOfAFolder)
{
    const QString folder = dir.filePath(QStringLiteral("batch"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two media files with mixed-case names and different containers; "notes.txt" is not media and
    // must be ignored.
    ASSERT_TRUE(QFile::copy(clip, folder + QStringLiteral("/b.mp4")));
    ASSERT_TRUE(QFile::copy(clip, folder + QStringLiteral("/A.mov")));
    QFile note(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    const Outcome run = Run(Base(QStringLiteral("run"))
                            << QStringLiteral("--codec") << QStringLiteral("x264") << folder);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Exactly two successes: the text file was not taken as a task.
    EXPECT_TRUE(run.out.contains(QStringLiteral("处理结束：成功 2，失败 0，待检查 0，已替换 0。")));
    // "A.mov" is handled before "b.mp4".
    EXPECT_LT(run.out.indexOf(QStringLiteral("A.mov")), run.out.indexOf(QStringLiteral("b.mp4")));
    // The .mov source gets an .mp4 output.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A_x264.mp4")));

    // The settings folder holds no media, and a run with nothing to process ends with exit code 2.
    const Outcome empty
        = Run(Base(QStringLiteral("run")) << dir.filePath(QStringLiteral("settings")));
    EXPECT_EQ(empty.code, 2);
}

TEST_F(Cli, EachTasksLinesCarryItsOwnPosition)
{
    // A task may end after the next one has started (it is verified while the next encodes);
    // its lines still carry its own place in the run.
    const QString first = dir.filePath(QStringLiteral("first.mp4"));
    const QString second = dir.filePath(QStringLiteral("second.mp4"));
    ASSERT_TRUE(QFile::copy(clip, first));
    ASSERT_TRUE(QFile::copy(clip, second));
    const Outcome run
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--codec") << QStringLiteral("x264") << first << second);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Matches "[n/2] … first.mp4" or "… second.mp4" at the end of a line, capturing the position
    // and the name.
    const QRegularExpression line(QStringLiteral("^\\[(\\d)/2\\] .*(first|second)\\.mp4$"));
    QMap<QString, QStringList> positions;
    for (const QString &text : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            positions[match.captured(2)].append(match.captured(1));
    }
    // Both matching lines for each file carry that file's own position, even when one is printed
    // after the next task has begun.
    EXPECT_EQ(positions.value(QStringLiteral("first")), QStringList({"1", "1"}))
        << run.out.toStdString();
    EXPECT_EQ(positions.value(QStringLiteral("second")), QStringList({"2", "2"}))
        << run.out.toStdString();
}

TEST_F(Cli, ControlCharactersInNamesAreShownEscaped)
{
    // A name that would clear the screen, retitle the window and write a fake line of its own.
    const QString name = QStringLiteral("a\x1b[2J\x1b]0;owned\x07\nOK fake\tb.mp4");
    // The same name as the CLI shows it: ESC as \e, BEL as \x07, newline as \n and tab as \t.
    const QString shown = QStringLiteral("a\\e[2J\\e]0;owned\\x07\\nOK fake\\tb.mp4");
    const QString hostile = dir.filePath(name);
    // Linux file names may contain any byte except '/' and NUL, so this copy succeeds.
    ASSERT_TRUE(QFile::copy(clip, hostile));

    const Outcome probe = Run(Base(QStringLiteral("probe")) << hostile);
    const Outcome run = Run(Base(QStringLiteral("run"))
                            << QStringLiteral("--codec") << QStringLiteral("x264") << hostile);
    for (const Outcome *outcome : {&probe, &run}) {
        EXPECT_EQ(outcome->code, 0) << outcome->Text().toStdString();
        EXPECT_TRUE(outcome->out.contains(shown)) << outcome->Text().toStdString();
        // Every character in both streams is a newline or at least 0x20, so no raw control
        // character (tab included) reaches the terminal.
        for (const QChar c : outcome->Text())
            EXPECT_TRUE(c == u'\n' || c.unicode() >= 0x20) << outcome->Text().toStdString();
        // No line starts with "OK fake": the newline in the name did not begin a line of its own.
        for (const QString &line : outcome->Text().split(u'\n'))
            EXPECT_FALSE(line.startsWith(QStringLiteral("OK fake"))) << line.toStdString();
    }

    // The replacement confirmation asks a person at a terminal: under a pseudo-terminal it
    // lists the name escaped, and the answer "no" replaces nothing.
    QProcess terminal;
    // script -qec runs the command under a pseudo-terminal, quietly, returning the command's exit
    // code and discarding its record to /dev/null; the CLI then sees a terminal and asks.
    terminal.start(
        QStringLiteral("script"),
        {QStringLiteral("-qec"),
         QStringLiteral("'%1' run --settings-dir '%2' --replace-source '%3'")
             .arg(QStringLiteral(TUK_CLI_PATH), dir.filePath(QStringLiteral("settings")), hostile),
         QStringLiteral("/dev/null")});
    // "no" is fed to the prompt, and closing the channel ends the input afterwards.
    terminal.write("no\n");
    terminal.closeWriteChannel();
    ASSERT_TRUE(terminal.waitForFinished(120000));
    // script copies what was written to the terminal onto its own standard output.
    const QString asked = QString::fromUtf8(terminal.readAll());
    EXPECT_TRUE(asked.contains(QStringLiteral("开启替换"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(shown)) << asked.toStdString();
    // Not a single ESC character is in the prompt output.
    EXPECT_FALSE(asked.contains(QChar(0x1B))) << asked.toStdString();

    // JSON already escapes: the events carry the name exactly.
    const Outcome json = Run(Base(QStringLiteral("probe")) << QStringLiteral("--json") << hostile);
    EXPECT_EQ(json.code, 0) << json.Text().toStdString();
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << json.out.toStdString();
    // The decoded path equals the name on disk, byte for byte.
    EXPECT_EQ(QJsonDocument::fromJson(lines[0].toUtf8())
                  .object()
                  .value(QStringLiteral("Path"))
                  .toString(),
              hostile);
}

// TUKPRESS_LANG forces the language; without it the locale chooses: English for any locale but a
// Chinese one.
TEST_F(Cli, SpeaksEnglishOrChineseByTheLocaleOrTukpressLang)
{
    // Removes LANGUAGE, LC_ALL and LC_MESSAGES, which take precedence over LANG, so LANG alone
    // decides unless TUKPRESS_LANG is set.
    const auto environment = [](const QString &forced, const QString &lang) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"TUKPRESS_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        if (!forced.isEmpty())
            env.insert(QStringLiteral("TUKPRESS_LANG"), forced);
        env.insert(QStringLiteral("LANG"), lang);
        return env;
    };
    // Two cases where TUKPRESS_LANG overrides an opposite LANG, and two where LANG alone decides.
    const struct
    {
        QString forced;
        QString lang;
        bool english;
    } cases[] = {
        {QStringLiteral("en"), QStringLiteral("zh_CN.UTF-8"), true},
        {QStringLiteral("zh"), QStringLiteral("en_US.UTF-8"), false},
        {{}, QStringLiteral("en_US.UTF-8"), true},
        {{}, QStringLiteral("zh_CN.UTF-8"), false},
    };
    for (const auto &c : cases) {
        // Labels any failure in this loop pass with the forced value and the locale.
        SCOPED_TRACE((c.forced + u' ' + c.lang).toStdString());
        const QProcessEnvironment env = environment(c.forced, c.lang);
        // --help needs no settings folder; its first line shows the language.
        const Outcome help = tuk::test::RunCli({QStringLiteral("--help")}, env);
        EXPECT_EQ(help.code, 0);
        EXPECT_EQ(help.out.startsWith(QStringLiteral("Usage:\n")), c.english)
            << help.out.left(200).toStdString();
        EXPECT_EQ(help.out.startsWith(QStringLiteral("用法：\n")), !c.english);

        // The default codec is not passed, so both possible output names are removed to let each
        // pass encode afresh.
        QFile::remove(dir.filePath(QStringLiteral("clip_x264.mp4")));
        QFile::remove(dir.filePath(QStringLiteral("clip_h264.mp4")));
        // The same clip is encoded in every pass; only the environment differs.
        const Outcome run = tuk::test::RunCli(Base(QStringLiteral("run")) << clip, env);
        EXPECT_EQ(run.code, 0) << run.Text().toStdString();
        EXPECT_EQ(run.out.contains(
                      QStringLiteral("Finished: 1 succeeded, 0 failed, 0 to review, 0 replaced.")),
                  c.english)
            << run.Text().toStdString();
        EXPECT_EQ(
            run.out.contains(QStringLiteral("处理结束：成功 1，失败 0，待检查 0，已替换 0。")),
            !c.english)
            << run.Text().toStdString();
    }
}

TEST_F(Cli, EachTaskEndsWithWhatWasCheckedAndKeptInItsResultLogAndJson)
{
    // A lossless clip with a subtitle, so the replacement is smaller and the subtitle is dropped.
    const QString srt = dir.filePath(QStringLiteral("words.srt"));
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One subtitle cue from 0.2 to 1.5 seconds.
        file.write("1\n00:00:00,200 --> 00:00:01,500\nhello\n\n");
    }
    const QString media = dir.filePath(QStringLiteral("media"));
    // The media sits in its own subfolder, so the output and the Trash can be located relative to
    // it.
    QDir().mkpath(media);
    const QString source = media + QStringLiteral("/talk.mkv");
    QProcess ffmpeg;
    // Lossless video (-qp 0) at 25 fps with audio and the subtitle muxed into Matroska, so any
    // re-encode is smaller and the replacement can commit.
    ffmpeg.start(QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffmpeg"),
                 {QStringLiteral("-v"),
                  QStringLiteral("error"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("testsrc2=s=160x96:r=25:d=2"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=d=2"),
                  QStringLiteral("-i"),
                  srt,
                  QStringLiteral("-map"),
                  QStringLiteral("0:v"),
                  QStringLiteral("-map"),
                  QStringLiteral("1:a"),
                  QStringLiteral("-map"),
                  QStringLiteral("2:s"),
                  QStringLiteral("-c:v"),
                  QStringLiteral("libx264"),
                  QStringLiteral("-qp"),
                  QStringLiteral("0"),
                  QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("aac"),
                  QStringLiteral("-c:s"),
                  QStringLiteral("srt"),
                  source});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    // The size is recorded before the run, since the source is moved away by it.
    const qint64 sourceBytes = QFileInfo(source).size();

    // The Trash on the same file system as the media.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME puts the Trash at "data/Trash" inside the test folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    // Replaces the source without asking, compares frames and moves the original to the Trash
    // instead of keeping it elsewhere.
    const Outcome run = tuk::test::RunCli(
        Base(QStringLiteral("run"))
            << QStringLiteral("--json") << QStringLiteral("--preset")
            << QStringLiteral("share-small") << QStringLiteral("--replace-source")
            << QStringLiteral("--yes") << QStringLiteral("--check-frames")
            << QStringLiteral("--trash-originals") << source,
        environment);
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << run.out.toStdString();
    const QList<QJsonObject> done = run.Events(QStringLiteral("done"));
    // Exactly one "done" event, for the single task.
    ASSERT_EQ(done.size(), 1) << run.out.toStdString();
    const QString output = done[0].value(QStringLiteral("Output")).toString();
    // The output replaces "talk" in the same folder; only its extension is left open.
    EXPECT_TRUE(output.startsWith(media + QStringLiteral("/talk."))) << output.toStdString();
    // The note reports that the subtitle was not kept.
    EXPECT_TRUE(
        done[0].value(QStringLiteral("Note")).toString().contains(QStringLiteral("字幕未保留")))
        << run.out.toStdString();

    const QJsonObject proof = done[0].value(QStringLiteral("Proof")).toObject();
    ASSERT_FALSE(proof.isEmpty()) << run.out.toStdString();
    // The proof's sizes match the source measured before the run and the output on disk.
    EXPECT_EQ(proof.value(QStringLiteral("SourceBytes")).toInteger(), sourceBytes);
    EXPECT_EQ(proof.value(QStringLiteral("OutputBytes")).toInteger(), QFileInfo(output).size());
    // Output and expected durations agree within 0.1 seconds.
    EXPECT_NEAR(proof.value(QStringLiteral("OutputDuration")).toDouble(),
                proof.value(QStringLiteral("ExpectedDuration")).toDouble(), 0.1);
    EXPECT_TRUE(proof.value(QStringLiteral("Video")).toBool());
    EXPECT_EQ(proof.value(QStringLiteral("AudioStreams")).toInt(), 1);
    EXPECT_EQ(proof.value(QStringLiteral("SubtitleStreams")).toInt(), 0);
    // One subtitle stream in the source, none in the output.
    EXPECT_EQ(proof.value(QStringLiteral("SourceSubtitleStreams")).toInt(), 1);
    EXPECT_EQ(proof.value(QStringLiteral("MetadataLost")).toArray(), QJsonArray());
    // --check-frames gives a minimum SSIM above 0.9.
    EXPECT_GT(proof.value(QStringLiteral("MinimumSsim")).toDouble(), 0.9);
    EXPECT_EQ(proof.value(QStringLiteral("Original")).toString(), QStringLiteral("trash"));
    const QString trashed = proof.value(QStringLiteral("OriginalAt")).toString();
    // The original's Trash path is "data/Trash/files/talk.mkv" under the test folder.
    EXPECT_EQ(trashed, dir.filePath(QStringLiteral("data/Trash/files/talk.mkv")));
    // Same size as the source: the original was moved whole.
    EXPECT_EQ(QFileInfo(trashed).size(), sourceBytes);

    const QString text = proof.value(QStringLiteral("Text")).toString();
    // The proof text starts with the check line's label followed by the sizes.
    EXPECT_TRUE(text.startsWith(QStringLiteral("核对：大小 "))) << text.toStdString();
    for (const QString &part :
         {QStringLiteral("保留轨道：视频 1、音频 1、字幕 0/1"), QStringLiteral("元数据已保留"),
          QStringLiteral("最低 SSIM 0.9"), QStringLiteral("原文件已移到回收站：") + trashed})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();

    // The log ends with the same line.
    const QDir logs(dir.filePath(QStringLiteral("settings/logs")));
    const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
    // Exactly one log, since the run had one task.
    ASSERT_EQ(names.size(), 1);
    QFile log(logs.filePath(names.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The log's last line is the same text as the proof in the JSON event.
    EXPECT_EQ(lines.last(), text);
}
