// Files TukPress already compressed in place of their source: told by the replacement journal a
// real commit writes, and shown as a note on the task when such a file is added again.
#include "app/CompressedByTukPress.h"
#include "AppParts.h"

#include "core/SourceReplacement.h"
#include "platform/FileIdentity.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

class CompressedByTukPressTest : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UseRealTools();
        clip = tuk::test::GenerateMedia(
            dir.path(),
            {QStringLiteral("clip.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
        ASSERT_FALSE(clip.isEmpty());
    }

    QString Copy(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(clip, path));
        return path;
    }

    // Puts a verified output in place of `source` as an encode with replacement does.
    void Replace(const QString &source)
    {
        const QString output = Copy(QStringLiteral(".tuk-0123456789abcdef0123456789abcdef.mp4"));
        SourceReplacement replacement(source, {source});
        replacement.Commit(output, source, false, workspace.Store().Directory(), {});
    }

    QString NoteWhenAdded(const QString &path)
    {
        const JobList added = tuk::test::Await(adder.AddFilesAsync({path}));
        EXPECT_EQ(added.size(), 1);
        if (added.isEmpty())
            return QStringLiteral("(not added)");
        EXPECT_EQ(added.first()->Phase(), TaskPhase::Pending);
        return added.first()->Error();
    }

    QTemporaryDir dir;
    QString clip;
};

} // namespace

TEST_F(CompressedByTukPressTest, ReplacedFileIsAddedWithANoteUntilAnotherFileTakesItsName)
{
    const QString replaced = Copy(QStringLiteral("replaced.mp4"));
    const QString untouched = Copy(QStringLiteral("untouched.mp4"));
    Replace(replaced);
    const QString settings = workspace.Store().Directory();

    EXPECT_TRUE(CompressedByTukPress(replaced, settings));
    EXPECT_FALSE(CompressedByTukPress(untouched, settings));
    // Another spelling of the same file is the same file.
    EXPECT_TRUE(CompressedByTukPress(dir.path() + QStringLiteral("/./replaced.mp4"), settings));
    EXPECT_EQ(NoteWhenAdded(replaced), CompressedByTukPressNote());
    EXPECT_EQ(NoteWhenAdded(untouched), QString());

    // A new recording saved under the name is a new file: no longer TukPress's output.
    // Made before the old one goes, so it cannot be given the old one's inode.
    const QString recording = Copy(QStringLiteral("recording.mp4"));
    ASSERT_TRUE(QFile::remove(replaced));
    ASSERT_TRUE(QFile::rename(recording, replaced));
    EXPECT_FALSE(CompressedByTukPress(replaced, settings));
    EXPECT_EQ(NoteWhenAdded(replaced), QString());
}

TEST_F(CompressedByTukPressTest, OnlyACompletedJournalThatRecordsTheOutputVouchesForIt)
{
    const QString path = Copy(QStringLiteral("clip-copy.mp4"));
    const QByteArray stamp = FileIdentity::Stamp(path).toUtf8();
    const QByteArray identity = stamp.split(':').mid(0, 3).join(':');
    // The stamp of a file that was given the same inode: another size and other times.
    const QByteArray reused = identity + ":0:1:0:2:0:3";
    const QString folder = dir.filePath(QStringLiteral("settings"));
    const QString journals = folder + QStringLiteral("/replacements");
    ASSERT_TRUE(QDir().mkpath(journals));
    const struct
    {
        QByteArray tail;
        bool vouches;
    } cases[] = {
        {"OUTPUT-IDENTITY=" + identity + "\nOUTPUT-STAMP=" + stamp + "\nSTATE=complete\n", true},
        // A stamp recorded without the change time compares on the numbers it has.
        {"OUTPUT-STAMP=" + stamp.split(':').mid(0, 7).join(':') + "\nSTATE=complete\n", true},
        {"OUTPUT-IDENTITY=" + identity + "\nOUTPUT-STAMP=" + reused + "\nSTATE=complete\n", false},
        // Device and inode alone vouch for nothing: the inode may have been reused.
        {"OUTPUT-IDENTITY=" + identity + "\nSTATE=complete\n", false},
        // Journals of earlier versions carry no output identity.
        {"STATE=complete\n", false},
        {"OUTPUT-STAMP=" + stamp + "\nSTATE=original-retained\n", false},
        {"OUTPUT-STAMP=1:2:3:0:1:0:2:0:3\nSTATE=complete\n", false},
    };
    for (const auto &c : cases) {
        QFile journal(journals + QStringLiteral("/0123456789abcdef0123456789abcdef.log"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write("SOURCE=" + path.toUtf8() + "\nBACKUP=" + path.toUtf8()
                      + ".bak\nOUTPUT=" + path.toUtf8() + "\nIDENTITY=9:9:9\nSTATE=prepared\n"
                      + "STATE=original-backed-up\nSTATE=output-committed\n" + c.tail);
        journal.close();
        EXPECT_EQ(CompressedByTukPress(path, folder), c.vouches) << c.tail.toStdString();
    }
}
