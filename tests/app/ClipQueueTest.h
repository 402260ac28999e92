// A queue test on copies of one tiny generated clip (160x96, 1 s, H.264 and AAC): the app layer,
// a folder of the test's own, and the tasks the runner started.
#pragma once

#include "AppParts.h"
#include "app/QueueRunner.h"

#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tuk::test {

class ClipQueueTest : public ::testing::Test, protected AppParts
{
protected:
    static void SetUpTestSuite()
    {
        media = std::make_unique<QTemporaryDir>();
        clip = GenerateMedia(
            media->path(),
            {QStringLiteral("clip.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=1:r=25"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
    }
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(clip.isEmpty());
        // One encode at a time, whatever the machine's cores: the tests that want more say so.
        ChangeSettings([](AppSettings &settings) { settings.ParallelEncodes = 1; });
        QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace,
                         [this](const JobPtr &job) { started.append(job); });
    }

    // A copy of the clip in this test's folder.
    QString Copy(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(clip, path));
        return path;
    }

    // Adds the files and sets them to a quick CPU encode.
    JobList Add(const QStringList &paths)
    {
        JobList added = Await(adder.AddFilesAsync(paths));
        editor.Edit({added, nullptr}, [](EncodeOptions &o) {
            o.SetEncoding(2);
            o.SetQuality(35, false);
        });
        return added;
    }

    // The temporaries and backups left in this test's folder.
    QStringList Leftovers() const
    {
        return QDir(dir.path()).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
    }

    static inline std::unique_ptr<QTemporaryDir> media;
    static inline QString clip;

    QTemporaryDir dir;
    JobList started;
};

} // namespace tuk::test
