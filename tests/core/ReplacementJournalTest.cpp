// Journals of replacements read back from real files: where the original is, which journals
// the disk already answers (and how they are closed), a journal a power cut left ragged or
// empty, and a restore that leaves the journal closed.
#include "core/ReplacementJournal.h"

#include "platform/FileIdentity.h"
#include "support/FileBytes.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::testing::readFile;
using tuk::testing::writeFile;

namespace {

class ReplacementJournalTest : public ::testing::Test
{
protected:
    // The source starts with the content "original" and is stamped now, so every journal written
    // by `journal()` carries its identity.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("settings/replacements")));
        source = dir.filePath(QStringLiteral("clip.mp4"));
        backup = dir.filePath(QStringLiteral(".tuk-original-0123456789abcdef0123456789abcdef.mp4"));
        elsewhere = dir.filePath(QStringLiteral("out.mp4"));
        writeFile(source, "original");
        identity = IdentityOf(FileIdentity::Stamp(source));
    }

    // A journal as a replacement writes it; `withIdentity` false gives the older form.
    QString journal(const QString &output, const QStringList &states, bool withIdentity = true)
    {
        // Lines run SOURCE, BACKUP, OUTPUT, an optional IDENTITY, then one STATE line per state.
        // Read takes the last STATE as the current one.
        QByteArray text = "SOURCE=" + source.toUtf8() + "\nBACKUP=" + backup.toUtf8()
            + "\nOUTPUT=" + output.toUtf8() + "\n";
        if (withIdentity)
            text += "IDENTITY=" + identity.toUtf8() + "\n";
        for (const QString &state : states)
            text += "STATE=" + state.toUtf8() + "\n";
        // Every call writes the same j.log, so each call replaces the journal from the previous
        // one.
        const QString path = dir.filePath(QStringLiteral("settings/replacements/j.log"));
        writeFile(path, text);
        return path;
    }

    QTemporaryDir dir;
    QString source, backup, elsewhere, identity;
};

} // namespace

TEST_F(ReplacementJournalTest, WhereaboutsAndWhichJournalsTheDiskAnswers)
{
    const QString inBackup = QStringLiteral("原文件在备份：");
    const QString inPlace = QStringLiteral("原文件仍在原位置：");
    const QString maybeOutput = QStringLiteral("原位置现有文件（可能已是输出）：");
    // Each case pairs the journal's states with a disk layout and expects a whereabouts prefix and
    // a closing state. An empty closing state means the disk alone cannot settle the journal, and
    // it stays open.
    const struct
    {
        const char *what;
        QStringList states;
        // What the disk holds: the original moved to the backup; a new file at the source path
        // (the output); an output elsewhere.
        bool originalInBackup;
        bool outputAtSource;
        bool outputElsewhere;
        bool withIdentity;
        // Expected start of the finding's Whereabouts text.
        QString whereabouts;
        // The state the journal is closed with, or empty when Inspect leaves it open.
        QByteArray closing;
    } cases[] = {
        {"stopped before the rename",
         {"prepared"},
         false,
         false,
         false,
         true,
         inPlace,
         "closed-source-intact"},
        {"renamed, not yet recorded", {"prepared"}, true, false, false, true, inBackup, {}},
        {"backed up", {"prepared", "original-backed-up"}, true, false, false, true, inBackup, {}},
        {"rolled back, the record lost",
         {"prepared", "original-backed-up"},
         false,
         false,
         false,
         true,
         inPlace,
         {}},
        {"the same in an older journal",
         {"prepared", "original-backed-up"},
         false,
         false,
         false,
         false,
         inPlace,
         {}},
        {"committed onto the source, backup deleted",
         {"prepared", "original-backed-up", "output-committed"},
         false,
         true,
         false,
         true,
         maybeOutput,
         "closed-output-in-place"},
        {"the same in an older journal",
         {"prepared", "original-backed-up", "output-committed"},
         false,
         true,
         false,
         false,
         maybeOutput,
         "closed-output-in-place"},
        {"committed elsewhere, original restored, the record lost",
         {"prepared", "original-backed-up", "output-committed"},
         false,
         false,
         true,
         true,
         inPlace,
         {}},
        {"committed elsewhere, backup still there",
         {"prepared", "original-backed-up", "output-committed"},
         true,
         false,
         true,
         true,
         inBackup,
         {}},
    };
    // "prepared" with the original still in place closes as never renamed. A commit onto the
    // source with the backup gone closes as output in place, with or without an identity line. Any
    // case where the original sits in the backup, or where a rollback's record may have been lost,
    // stays open.
    for (const auto &c : cases) {
        QFile::remove(backup);
        QFile::remove(elsewhere);
        // A backup and an output at the source both start by moving the original to the backup
        // path.
        if (c.originalInBackup || c.outputAtSource)
            ASSERT_TRUE(QFile::rename(source, backup));
        if (c.outputAtSource) {
            writeFile(source, "output");
            // An output at the source with no original in the backup models a commit that then
            // deleted the backup.
            if (!c.originalInBackup)
                QFile::remove(backup);
        }
        if (c.outputElsewhere)
            writeFile(elsewhere, "output");
        const QString output = c.outputElsewhere ? elsewhere : source;
        const auto finding = ReplacementRecovery::Inspect(
            ReplacementJournal::Read(journal(output, c.states, c.withIdentity)));
        EXPECT_TRUE(finding.Whereabouts.startsWith(c.whereabouts))
            << c.what << ": " << finding.Whereabouts.toStdString();
        EXPECT_EQ(finding.ClosingState, c.closing) << c.what;
        // Back to the original at the source path for the next case.
        if (c.originalInBackup) {
            QFile::remove(source);
            ASSERT_TRUE(QFile::rename(backup, source));
        } else if (c.outputAtSource) {
            QFile::remove(source);
            writeFile(source, "original");
            // The source was rewritten, so its identity is stamped again; later journals must
            // carry the new file's identity.
            identity = IdentityOf(FileIdentity::Stamp(source));
        }
    }
}

TEST_F(ReplacementJournalTest, ClosingLineFollowsALastLineLostToAPowerCut)
{
    const QString path = journal(source, {"prepared"});
    // A power cut can leave the extended end of a file as NUL bytes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appends 22 NUL bytes after the last complete line, as a power cut can leave them.
    file.write(QByteArray(22, '\0'));
    file.close();

    // Read skips the NUL tail. The last good STATE and the IDENTITY are still read, and the
    // journal is not closed.
    ReplacementJournal read = ReplacementJournal::Read(path);
    EXPECT_EQ(read.State, QStringLiteral("prepared"));
    EXPECT_EQ(read.Identity, identity);
    EXPECT_FALSE(read.IsClosed());

    ReplacementRecovery::Close(read, "closed-source-intact");
    read = ReplacementJournal::Read(path);
    EXPECT_EQ(read.State, QStringLiteral("closed-source-intact"));
    EXPECT_TRUE(read.IsClosed());
    // Close appends after the NULs, starting with a line feed so the closing STATE begins its own
    // line instead of being joined to the NUL run.
    EXPECT_TRUE(readFile(path).endsWith(QByteArray(22, '\0') + "\nSTATE=closed-source-intact\n"));
}

TEST_F(ReplacementJournalTest, JournalWhoseFirstLinesAPowerCutLostClosesAsNeverStarted)
{
    // The file was created but its first write never reached the disk: empty, or NULs where
    // the file system had already extended it.
    const QString path = dir.filePath(QStringLiteral("settings/replacements/j.log"));
    // Both an empty file and 188 NULs read as an open journal. Inspect closes it as never started,
    // and nothing can be restored since no file was moved.
    for (const QByteArray &left : {QByteArray(), QByteArray(188, '\0')}) {
        writeFile(path, left);
        const ReplacementJournal read = ReplacementJournal::Read(path);
        ASSERT_FALSE(read.IsClosed());
        const auto finding = ReplacementRecovery::Inspect(read);
        EXPECT_EQ(finding.Whereabouts,
                  QStringLiteral("替换记录为空：替换尚未开始，没有移动任何文件"));
        ASSERT_EQ(finding.ClosingState, QByteArray("closed-never-started"));
        EXPECT_FALSE(ReplacementRecovery::CanRestore(read));

        ReplacementRecovery::Close(read, finding.ClosingState);
        EXPECT_TRUE(ReplacementJournal::Read(path).IsClosed());
        // The closing line is appended after what was left, with a separating line feed only when
        // the file was not empty.
        EXPECT_EQ(readFile(path),
                  left + (left.isEmpty() ? "" : "\n") + QByteArray("STATE=closed-never-started\n"));
    }
}

TEST_F(ReplacementJournalTest, RestorePutsTheBackupBackAndClosesTheJournal)
{
    // Moves the original to the backup first, so the disk matches the "original-backed-up" state
    // the journal records.
    ASSERT_TRUE(QFile::rename(source, backup));
    const QString path = journal(source, {"prepared", "original-backed-up"});
    const ReplacementJournal read = ReplacementJournal::Read(path);
    ASSERT_TRUE(ReplacementRecovery::CanRestore(read));

    ReplacementRecovery::Restore(read);

    EXPECT_EQ(readFile(source), QByteArray("original"));
    EXPECT_FALSE(QFile::exists(backup));
    // Restore appends "rolled-back" after the existing states, and that state closes the journal.
    EXPECT_TRUE(readFile(path).endsWith("STATE=original-backed-up\nSTATE=rolled-back\n"));
    EXPECT_TRUE(ReplacementJournal::Read(path).IsClosed());
    // Nothing is restored over a file at the source path.
    EXPECT_FALSE(ReplacementRecovery::CanRestore(
        ReplacementJournal::Read(journal(source, {"prepared", "original-backed-up"}))));
}

TEST_F(ReplacementJournalTest, EscapedValuesReadBackAndOlderJournalsReadAsWritten)
{
    const QString path = dir.filePath(QStringLiteral("settings/replacements/j.log"));
    // The name holds a literal "%25", a line feed followed by a STATE line, a carriage return and
    // DEL. All of them must survive a round trip without breaking the journal into extra lines.
    const QString name = dir.filePath(QStringLiteral("100%25 a\nSTATE=complete\r\x7f.mp4"));
    // FormatLine marks the journal as escaped, and Line escapes the name. Only three line feeds
    // remain: after the format line, after SOURCE and after STATE.
    writeFile(path,
              ReplacementJournal::FormatLine()
                  + ReplacementJournal::Line(QStringLiteral("SOURCE"), name) + "STATE=prepared\n");
    EXPECT_EQ(readFile(path).count('\n'), 3);
    ReplacementJournal read = ReplacementJournal::Read(path);
    // Read undoes the escaping, and the "STATE=complete" inside the name is not taken as a state.
    EXPECT_EQ(read.Source, name);
    EXPECT_EQ(read.State, QStringLiteral("prepared"));

    // Written raw by an earlier version: a "%" in a name is the character itself, and a format
    // line a name put anywhere but first changes nothing.
    const QString older = dir.filePath(QStringLiteral("100%25.mp4"));
    // With no leading format line, values are read raw, so "%25" stays three characters. A
    // FORMAT=escaped line in second place does not change how BACKUP is read.
    writeFile(path,
              "SOURCE=" + older.toUtf8() + "\nFORMAT=escaped\nBACKUP=" + older.toUtf8()
                  + "\nSTATE=prepared\n");
    read = ReplacementJournal::Read(path);
    EXPECT_EQ(read.Source, older);
    EXPECT_EQ(read.Backup, older);
}
