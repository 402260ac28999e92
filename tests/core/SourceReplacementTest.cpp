// Source replacement in one process: creation refusals, a full commit with its journal, and the
// refusals of a commit that must leave everything as it was.
#include "core/SourceReplacement.h"

#include "core/ReplacementJournal.h"
#include "platform/FileIdentity.h"
#include "platform/TukError.h"
#include "support/BindMount.h"
#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/TestPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tuk;

using tuk::testing::errorOf;
using tuk::testing::readFile;
using tuk::testing::writeFile;

namespace {

// Tests SourceReplacement and FileIdentity in this process against a temporary folder holding a
// 4000-byte source and a 1000-byte output at a hidden .tuk- temporary name. A replacement is built
// from a source and its queue, which is where link and duplicate refusals appear, and Commit then
// takes the temporary, a target, the settings folder and a stop token. Journals end up under
// settings/replacements, which journals() lists, while leftovers() lists .tuk- files still in the
// media folder.
class SourceReplacementTest : public ::testing::Test
{
protected:
    // The settings folder is not made here; tests that expect a journal rely on the commit to
    // create it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        media = dir.filePath(QStringLiteral("media"));
        settings = dir.filePath(QStringLiteral("settings"));
        QDir().mkpath(media);
        source = media + QStringLiteral("/clip.mp4");
        temporary = media + QStringLiteral("/.tuk-0123456789abcdef0123456789abcdef.mp4");
        writeFile(source, QByteArray(4000, 's'));
        writeFile(temporary, QByteArray(1000, 'o'));
    }

    // Journal file names, each a 32-hex-digit id plus .log in these tests; empty when the folder
    // does not exist.
    QStringList journals() const
    {
        return QDir(settings + QStringLiteral("/replacements"))
            .entryList({QStringLiteral("*.log")}, QDir::Files);
    }

    // Hidden is needed because .tuk- names begin with a dot; only the media folder is listed, not
    // other targets.
    QStringList leftovers() const
    {
        return QDir(media).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString media, settings, source, temporary;
};

} // namespace

// The stamp has nine colon-separated fields and stays the same across calls. A same-size rewrite
// with both times restored changes the stamp but not its first seven fields, a second hard link
// raises the link count to 2, and a size change alters the stamp again.
TEST_F(SourceReplacementTest, StampAndLinkCountFollowTheFile)
{
    const QString stamp = FileIdentity::Stamp(source);
    EXPECT_EQ(stamp.split(QLatin1Char(':')).size(), 9);
    EXPECT_EQ(FileIdentity::Stamp(source), stamp);
    EXPECT_EQ(FileIdentity::LinkCount(source), 1u);

    // Rewritten in place with the same size and its times set back, as tag editors do.
    struct stat before
    { };
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &before), 0);
    writeFile(source, QByteArray(4000, 't'));
    // Restores access and modification times to the nanosecond, so the stamp has to notice the
    // rewrite without relying on them.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);
    EXPECT_NE(FileIdentity::Stamp(source), stamp);
    EXPECT_EQ(FileIdentity::Stamp(source).section(u':', 0, 6), stamp.section(u':', 0, 6));

    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(media + QStringLiteral("/second.mp4")).constData()),
              0);
    EXPECT_EQ(FileIdentity::LinkCount(source), 2u);

    writeFile(source, QByteArray(4001, 's'));
    EXPECT_NE(FileIdentity::Stamp(source), stamp);

    // A missing file fails both queries, each with its own message, read through errorOf.
    const QString missing = media + QStringLiteral("/missing.mp4");
    EXPECT_EQ(errorOf([&] { FileIdentity::Stamp(missing); }),
              QStringLiteral("无法验证源文件身份。"));
    EXPECT_EQ(errorOf([&] { FileIdentity::LinkCount(missing); }),
              QStringLiteral("无法验证目标文件身份。"));
}

// Construction refuses a path through a linked folder, a symbolic link to the file, the same file
// queued twice, and a source with a second hard link. The hard link is made only after the
// duplicate checks, which need the source otherwise acceptable.
TEST_F(SourceReplacementTest, CreationRefusesLinksAndDuplicates)
{
    const QString linkMessage
        = QStringLiteral("替换原文件不支持链接路径或硬链接，请使用独立的真实源文件。");
    const QString linkedFolder = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(media, linkedFolder));
    const QString viaLink = linkedFolder + QStringLiteral("/clip.mp4");
    EXPECT_EQ(errorOf([&] { SourceReplacement(viaLink, {viaLink}); }), linkMessage);

    const QString fileLink = media + QStringLiteral("/alias.mp4");
    ASSERT_TRUE(QFile::link(source, fileLink));
    EXPECT_EQ(errorOf([&] { SourceReplacement(fileLink, {fileLink}); }), linkMessage);

    const QString duplicateMessage = QStringLiteral("同一源文件在队列中出现多次，不能启用替换。");
    EXPECT_EQ(errorOf([&] { SourceReplacement(source, {source, viaLink}); }), duplicateMessage);
    EXPECT_EQ(errorOf([&] {
                  // A queue entry differing only in letter case counts as the same source.
                  SourceReplacement(source, {source, source.toUpper()});
              }),
              duplicateMessage);
    // A different file in the queue is accepted even though it does not exist.
    EXPECT_NO_THROW(SourceReplacement(source, {source, media + QStringLiteral("/other.mp4")}));

    const QString hardLink = media + QStringLiteral("/hard.mp4");
    ASSERT_EQ(
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    EXPECT_EQ(errorOf([&] { SourceReplacement(source, {source}); }), linkMessage);

    // A missing source throws a TukError marked as an I/O error instead of the link or duplicate
    // message.
    try {
        SourceReplacement(media + QStringLiteral("/missing.mp4"), {});
        ADD_FAILURE() << "a missing source was accepted";
    } catch (const TukError &error) {
        EXPECT_TRUE(error.isIo());
    }
}

// Skips when the bind mount is refused, as it is without the needed privileges; through the mount
// the same file appears at a second path that is not a link.
TEST_F(SourceReplacementTest, CreationRefusesASourceQueuedAgainThroughABindMount)
{
    const tuk::test::BindMount bind(media, dir.filePath(QStringLiteral("bind")));
    if (!bind.Mounted())
        GTEST_SKIP() << "mount refused: " << bind.Refusal().toStdString();
    EXPECT_EQ(
        errorOf([&] {
            SourceReplacement(source, {source, dir.filePath(QStringLiteral("bind/clip.mp4"))});
        }),
        QStringLiteral("同一源文件在队列中出现多次，不能启用替换。"));
}

// Commits the output over its own source and checks the journal byte for byte: a header naming
// source, backup, output path and both identities, then the states appended in order, with the
// output's stamp recorded after it is in place and before complete.
TEST_F(SourceReplacementTest, CommitInPlaceLeavesACompleteJournalAndNoLeftovers)
{
    SourceReplacement replacement(source, {source});
    // Device and inode of the original, so a later look at the disk can tell it from the output.
    const QString identity = FileIdentity::Stamp(source).section(u':', 0, 2);
    // And of the output, which its move into place keeps.
    const QString outputIdentity = FileIdentity::Stamp(temporary).section(u':', 0, 2);
    const auto result = replacement.Commit(temporary, source, false, settings, {});
    EXPECT_EQ(result, (ReplacementResult {true, QString()}));
    EXPECT_EQ(readFile(source), QByteArray(1000, 'o'));
    EXPECT_EQ(leftovers(), QStringList());

    const QStringList names = journals();
    ASSERT_EQ(names.size(), 1);
    // The journal's name without .log is its id, which also names the backup file.
    const QString id = names.first().chopped(4);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch())
        << id.toStdString();
    const QByteArray journal
        = readFile(settings + QStringLiteral("/replacements/") + names.first());
    // The backup sits beside the source as .tuk-original-<id> with the source's suffix; the empty
    // leftovers list shows it was removed.
    const QByteArray expected = "FORMAT=escaped\nSOURCE=" + source.toUtf8() + "\nBACKUP="
        + media.toUtf8() + "/.tuk-original-" + id.toUtf8() + ".mp4\nOUTPUT=" + source.toUtf8()
        + "\nIDENTITY=" + identity.toUtf8() + "\nOUTPUT-IDENTITY=" + outputIdentity.toUtf8()
        + "\nSTATE=prepared\nSTATE=original-backed-up\nSTATE=output-committed\nOUTPUT-STAMP="
        + FileIdentity::Stamp(source).toUtf8() + "\nSTATE=complete\n";
    EXPECT_EQ(journal, expected);
    // Dispose after a finished commit, called twice, must not throw.
    replacement.Dispose();
    replacement.Dispose();
}

// With the target in another folder the source itself disappears, and only the fixture's unused
// temporary remains in media.
TEST_F(SourceReplacementTest, CommitToAnotherFolderRemovesTheSource)
{
    const QString elsewhere = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(elsewhere);
    const QString target = elsewhere + QStringLiteral("/clip.mp4");
    const QString otherTemporary
        = elsewhere + QStringLiteral("/.tuk-00000000000000000000000000000001.mp4");
    writeFile(otherTemporary, "new");
    SourceReplacement replacement(source, {source});
    EXPECT_EQ(replacement.Commit(otherTemporary, target, false, settings, {}),
              (ReplacementResult {true, QString()}));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(leftovers(), QStringList({QFileInfo(temporary).fileName()}));
}

// Three refusals on separate replacements over the same files, then one check that source, output
// and media folder are as the refusals found them; the source's final bytes are the rewrite from
// the second block.
TEST_F(SourceReplacementTest, RefusalsBeforeAnythingMovesKeepTheSource)
{
    {
        SourceReplacement replacement(source, {source});
        // A stop requested before Commit makes it throw OperationCanceled.
        std::stop_source stop;
        stop.request_stop();
        EXPECT_THROW(replacement.Commit(temporary, source, false, settings, stop.get_token()),
                     OperationCanceled);
    }
    {
        SourceReplacement replacement(source, {source});
        // A different last-write time on a file of the same size is a change too.
        const QDateTime written = QFileInfo(source).lastModified();
        writeFile(source, QByteArray(4000, 'S'));
        QFile rewritten(source);
        ASSERT_TRUE(rewritten.open(QIODevice::ReadWrite));
        // Moves the modification time one second later, so only the time differs and the size
        // stays 4000.
        ASSERT_TRUE(rewritten.setFileTime(written.addSecs(1), QFileDevice::FileModificationTime));
        rewritten.close();
        EXPECT_EQ(errorOf([&] { replacement.Commit(temporary, source, false, settings, {}); }),
                  QStringLiteral("源文件在编码期间发生变化，拒绝替换。"));
    }
    {
        SourceReplacement replacement(source, {source});
        // A name taken at the target makes the move fail after the source was backed up: the
        // backup goes back and the journal says so.
        const QString target = media + QStringLiteral("/taken.mp4");
        writeFile(target, "taken");
        EXPECT_TRUE(errorOf([&] {
                        replacement.Commit(temporary, target, false, settings, {});
                    }).startsWith(QStringLiteral("无法移动文件：")));
        EXPECT_EQ(readFile(target), QByteArray("taken"));
        // Only this block's journal exists, so the two earlier refusals left none.
        const QStringList names = journals();
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(readFile(settings + QStringLiteral("/replacements/") + names.first())
                        .endsWith("STATE=original-backed-up\nSTATE=rolled-back\n"));
    }
    EXPECT_EQ(readFile(source), QByteArray(4000, 'S'));
    EXPECT_EQ(readFile(temporary), QByteArray(1000, 'o'));
    EXPECT_EQ(leftovers(), QStringList({QFileInfo(temporary).fileName()}));
}

// Keeps the original in a Trash under XDG_DATA_HOME; the folder name has a space and the file name
// non-ASCII letters, a space and '#', so the trash record must encode the path.
TEST_F(SourceReplacementTest, OriginalGoesToTheTrashUnderItsOwnNameAndTheJournalSaysWhere)
{
    // The user's Trash, on the same file system as the media.
    const QString dataHome = dir.filePath(QStringLiteral("data home"));
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString named = media + QStringLiteral("/假期 #1.mp4");
    QFile::rename(source, named);
    const QByteArray original = readFile(named);

    SourceReplacement replacement(named, {named});
    replacement.KeepOriginalInTrash(true);
    const auto result = replacement.Commit(temporary, named, false, settings, {});
    // Restores the environment right after Commit, before any later check.
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);

    const QString trash = dataHome + QStringLiteral("/Trash");
    const QString trashed = trash + QStringLiteral("/files/假期 #1.mp4");
    // The result carries the original's new path inside Trash/files, under its own name.
    EXPECT_EQ(result, (ReplacementResult {true, QString(), {}, trashed, true}));
    EXPECT_EQ(readFile(named), QByteArray(1000, 'o'));
    EXPECT_EQ(leftovers(), QStringList());
    const QByteArray info = readFile(trash + QStringLiteral("/info/假期 #1.mp4.trashinfo"));
    // The trashinfo record starts with the original path percent-encoded with slashes kept, then a
    // deletion date.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(named, "/")
                                + "\nDeletionDate="))
        << info.toStdString();
    // The Path line ends with the encoded file name.
    EXPECT_TRUE(info.contains("%E5%81%87%E6%9C%9F%20%231.mp4\n")) << info.toStdString();

    const QStringList names = journals();
    ASSERT_EQ(names.size(), 1);
    const ReplacementJournal journal
        = ReplacementJournal::Read(settings + QStringLiteral("/replacements/") + names.first());
    EXPECT_EQ(journal.OriginalAt, trashed);
    EXPECT_TRUE(journal.IsClosed());
    // Reading the journal back shows it closed, and recovery reports the trashed path in its
    // whereabouts message.
    EXPECT_EQ(ReplacementRecovery::Inspect(journal).Whereabouts,
              QStringLiteral("原文件已移至：") + trashed);

    // Restored as the file manager does: moved back to the path its record names.
    ASSERT_TRUE(QFile::remove(named));
    ASSERT_TRUE(QFile::rename(trashed, named));
    EXPECT_EQ(readFile(named), original);
}
