// The task list file: every kind of task comes back as it was saved, and a file cut short at any
// byte never stops the start, falls back to the backup, and is kept aside rather than deleted.
#include "storage/QueueFile.h"

#include "StorageTestSupport.h"
#include "core/EncodeResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tuk {
namespace {

using test::readBytes;
using test::writeBytes;

MediaInfo Facts(const QString &path)
{
    MediaInfo info;
    info.Path = path;
    info.HasVideo = true;
    info.AudioCount = 2;
    info.Width = 1920;
    info.Height = 1080;
    info.Duration = 12.345678901234567;
    info.Fps = 30000.0 / 1001.0;
    info.PixelFormat = QStringLiteral("yuv420p10le");
    info.MaxChannels = 6;
    info.Transfer = QStringLiteral("smpte2084");
    info.SampleAspect = 4.0 / 3.0;
    info.Rotation = -90;
    info.AudioTracks
        = {{QStringLiteral("aac"), 192000, 2, 12.3}, {QStringLiteral("ac3"), 448000, 6, 12.0}};
    info.VideoEncoding = QStringLiteral("hevc");
    info.Tags = {{QStringLiteral("creation_time"), QStringLiteral("2024-05-01T10:00:00Z")},
                 {QStringLiteral("location"), QStringLiteral("+31.2304+121.4737/")}};
    return info;
}

// One task of each kind a list can hold.
QList<MediaJobRecord> Tasks()
{
    QList<MediaJobRecord> tasks;
    MediaJobRecord pending;
    pending.Path = QStringLiteral("/媒体/街景 10:30.mp4");
    pending.Info = Facts(pending.Path);
    pending.SourceBytes = 123456789012;
    pending.Options.SetEncoding(0);
    pending.Options.SetQuality(Decimal::mustParse(u"23.50"), true);
    pending.Options.OutputTemplate = QStringLiteral("{Default1}/{name}_{ec}.{f}");
    pending.Options.ReplaceSource = true;
    pending.Options.CheckFrames = true;
    pending.Phase = TaskPhase::Pending;
    tasks << pending;

    MediaJobRecord done = pending;
    done.Path = QStringLiteral("/媒体/采访.mov");
    done.Info = Facts(done.Path);
    done.Options = {};
    done.LastOutput = QStringLiteral("/输出/采访_h264.mp4");
    done.OutputInfo = Facts(done.LastOutput);
    done.OutputBytes = 4567;
    done.Completed = true;
    done.Error = QStringLiteral("已保留原文件；输出更大");
    done.LogPath = QStringLiteral("/设置/logs/采访.log");
    done.Phase = TaskPhase::KeptLarger;
    tasks << done;

    MediaJobRecord replaced = done;
    replaced.Path = QStringLiteral("/媒体/旅行.mp4");
    replaced.Info = Facts(replaced.Path);
    // Output facts of another path than the output's own are kept as they were.
    replaced.OutputInfo = Facts(QStringLiteral("/别处/旅行.mp4"));
    replaced.SourceReplaced = true;
    replaced.Phase = TaskPhase::Finished;
    tasks << replaced;

    MediaJobRecord skipped = pending;
    skipped.Path = QStringLiteral("/媒体/跳过.mkv");
    skipped.Info = Facts(skipped.Path);
    skipped.Skipped = true;
    skipped.Phase = TaskPhase::Skipped;
    tasks << skipped;

    MediaJobRecord broken;
    broken.Path = QStringLiteral("/媒体/坏.avi");
    broken.Error = QStringLiteral("无法读取媒体：Invalid data found");
    broken.Phase = TaskPhase::ProbeFailed;
    tasks << broken;

    MediaJobRecord running = pending;
    running.Path = QStringLiteral("/媒体/运行中.mp4");
    running.Info = Facts(running.Path);
    running.Options.Audio = false;
    running.Phase = TaskPhase::Encoding;
    tasks << running;
    return tasks;
}

// A folder in memory where there is one: the table below writes a thousand files, and what it
// checks is the reading, not the disk's flushes.
QString ScratchTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
        ? memory + QStringLiteral("/tuk-queue-XXXXXX")
        : QDir::tempPath() + QStringLiteral("/tuk-queue-XXXXXX");
}

class QueueFileTest : public ::testing::Test
{
protected:
    QTemporaryDir folder {ScratchTemplate()};
    QueueFile file {folder.path()};
};

TEST_F(QueueFileTest, EveryKindOfTaskComesBackAsSaved)
{
    const QList<MediaJobRecord> tasks = Tasks();
    file.Save(tasks);
    const QueueFile::Loaded loaded = file.Load();
    EXPECT_EQ(loaded.Notice, QString());
    ASSERT_EQ(loaded.Tasks.size(), tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(tasks[i].Path.toStdString());
        EXPECT_EQ(loaded.Tasks[i], tasks[i]);
        // Decimals compare by value; the scale the user typed stays too.
        EXPECT_EQ(loaded.Tasks[i].Options.Quality.toString(), tasks[i].Options.Quality.toString());
    }

    // The tasks themselves: a resting task is rebuilt exactly, with its status; the task a run
    // held waits again and says why.
    for (const MediaJobRecord &record : tasks) {
        SCOPED_TRACE(record.Path.toStdString());
        const auto job = MediaJob::Restored(record);
        if (MediaJob::IsRunPhase(record.Phase)) {
            EXPECT_EQ(job->Phase(), TaskPhase::Pending);
            EXPECT_EQ(job->Error(), QStringLiteral("上次运行在此任务时中断"));
            EXPECT_EQ(job->Options(), record.Options);
        } else {
            EXPECT_EQ(job->Record(), record);
        }
    }
    const auto finished = MediaJob::Restored(tasks[2]);
    EXPECT_EQ(finished->CurrentStatus(),
              TaskStatus::Finished(tasks[2].OutputBytes, tasks[2].SourceBytes));
}

// A file cut short at every byte of its first kilobyte: the start goes on with the backup when
// there is one, else with an empty list; either way the damaged bytes stay on the disk, under the
// name the notice gives.
TEST_F(QueueFileTest, AFileCutShortNeverStopsTheStart)
{
    const QList<MediaJobRecord> older = Tasks().mid(0, 2);
    const QList<MediaJobRecord> newer = Tasks();
    file.Save(older);
    file.Save(newer);
    const QByteArray whole = readBytes(file.FilePath());
    const QByteArray backup = readBytes(file.FilePath() + QStringLiteral(".bak"));
    ASSERT_GT(whole.size(), 1024);

    for (const bool withBackup : {true, false}) {
        for (int length = 0; length < 1024; ++length) {
            SCOPED_TRACE(::testing::Message() << "backup " << withBackup << ", cut at " << length);
            QDir(folder.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder.path()));
            writeBytes(file.FilePath(), whole.left(length));
            if (withBackup)
                writeBytes(file.FilePath() + QStringLiteral(".bak"), backup);

            const QueueFile::Loaded loaded = file.Load();
            EXPECT_EQ(loaded.Tasks, withBackup ? older : QList<MediaJobRecord>());
            const QStringList aside
                = QDir(folder.path()).entryList({QStringLiteral("queue.json.corrupt-*")});
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(loaded.Notice.endsWith(QDir(folder.path()).filePath(aside.first())))
                << loaded.Notice.toStdString();
            EXPECT_EQ(readBytes(QDir(folder.path()).filePath(aside.first())), whole.left(length));
            // The notice is said once: the next start reads what this one left.
            const QueueFile::Loaded again = file.Load();
            EXPECT_EQ(again.Notice, QString());
            EXPECT_EQ(again.Tasks, loaded.Tasks);
        }
    }
}

} // namespace
} // namespace tuk
