// Journals of source replacements read back and settled.
#include "core/ReplacementJournal.h"

#include "platform/FileIdentity.h"
#include "platform/ReplacementOps.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace tuk {

namespace {

const QString Prepared = QStringLiteral("prepared");
const QString BackedUp = QStringLiteral("original-backed-up");
const QString Committed = QStringLiteral("output-committed");
const QByteArray SourceIntact = "closed-source-intact";
const QByteArray OutputInPlace = "closed-output-in-place";
const QByteArray NeverStarted = "closed-never-started";

bool exists(const QString &path)
{
    return !path.isEmpty() && ReplacementOps::Exists(path);
}

// Whether the file at `path` is the original: by identity when the journal records it, else
// (older journals) by what the states say happened to it.
enum class Original { Yes, No, Unknown };

Original isOriginal(const ReplacementJournal &journal, const QString &path)
{
    if (journal.Identity.isEmpty())
        return Original::Unknown;
    try {
        return IdentityOf(FileIdentity::Stamp(path)) == journal.Identity ? Original::Yes
                                                                         : Original::No;
    } catch (const TukError &) {
        return Original::Unknown;
    }
}

bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The last state written, or "output-committed" when a cut lost that line after the output
// moved: the output's identity was recorded before the move, and the file at the target is it.
QString effectiveState(const ReplacementJournal &journal)
{
    if (journal.State == BackedUp && !journal.OutputIdentity.isEmpty()
        && FileIdentity::DeviceAndInode(journal.Output) == journal.OutputIdentity)
        return Committed;
    return journal.State;
}

} // namespace

QString IdentityOf(const QString &stamp)
{
    return stamp.section(u':', 0, 2);
}

QString WithoutChangeTime(const QString &stamp)
{
    return stamp.section(u':', 0, 6);
}

bool StampMatches(const QString &recorded, const QString &current)
{
    const QStringList was = recorded.split(u':');
    const QStringList is = current.split(u':');
    return was.size() >= 7 && is.size() >= was.size() && is.mid(0, was.size()) == was;
}

QByteArray ReplacementJournal::FormatLine()
{
    return QByteArrayLiteral("FORMAT=escaped\n");
}

QByteArray ReplacementJournal::Line(const QString &key, const QString &value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray line = key.toUtf8() + '=';
    for (const char c : value.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '%') {
            line += '%';
            line += hex[byte >> 4];
            line += hex[byte & 0xf];
        } else {
            line += c;
        }
    }
    return line + '\n';
}

ReplacementJournal ReplacementJournal::Read(const QString &path)
{
    ReplacementJournal journal;
    journal.Path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return journal;
    const QByteArray formatLine = FormatLine().chopped(1);
    bool escaped = false;
    bool first = true;
    for (QByteArray raw : file.readAll().split('\n')) {
        raw.replace('\0', QByteArray());
        // Only the very first line tells the format: in a journal written raw, a name could have
        // put any line after it.
        if (std::exchange(first, false) && raw == formatLine) {
            escaped = true;
            continue;
        }
        const qsizetype eq = raw.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(raw.left(eq));
        const QString value = QString::fromUtf8(
            escaped ? QByteArray::fromPercentEncoding(raw.mid(eq + 1)) : raw.mid(eq + 1));
        if (key == u"SOURCE")
            journal.Source = value;
        else if (key == u"BACKUP")
            journal.Backup = value;
        else if (key == u"OUTPUT")
            journal.Output = value;
        else if (key == u"IDENTITY")
            journal.Identity = value;
        else if (key == u"OUTPUT-IDENTITY")
            journal.OutputIdentity = value;
        else if (key == u"OUTPUT-STAMP")
            journal.OutputStamp = value;
        else if (key == u"ORIGINAL-AT")
            journal.OriginalAt = value;
        else if (key == u"STATE")
            journal.State = value; // the last state written is the current one
    }
    return journal;
}

QList<ReplacementJournal> ReplacementJournal::ReadAll(const QString &settingsDirectory)
{
    const QDir folder(QDir(settingsDirectory).filePath(QStringLiteral("replacements")));
    QList<ReplacementJournal> journals;
    for (const QString &name : folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        journals << Read(folder.filePath(name));
    return journals;
}

bool ReplacementJournal::IsClosed() const
{
    return State == u"complete" || State == u"rolled-back" || State.startsWith(u"closed-");
}

namespace ReplacementRecovery {

namespace {

Finding inspectDisk(const ReplacementJournal &journal)
{
    ReplacementJournal j = journal;
    j.State = effectiveState(journal);
    Finding finding;
    if (j.Source.isEmpty()) {
        // The power failed before the journal's first lines reached the disk (the file is empty
        // or NULs). A replacement flushes them before it moves anything, so nothing was moved.
        finding.Whereabouts = QCoreApplication::translate(
            "ReplacementJournal", "替换记录为空：替换尚未开始，没有移动任何文件");
        finding.ClosingState = NeverStarted;
        return finding;
    }
    const bool backup = exists(j.Backup);
    const bool source = exists(j.Source);
    if (backup) {
        finding.Whereabouts
            = QCoreApplication::translate("ReplacementJournal", "原文件在备份：") + j.Backup;
        return finding;
    }
    if (!source) {
        finding.Whereabouts
            = QCoreApplication::translate("ReplacementJournal", "原位置和备份都没有文件");
        // The output went elsewhere and the backup was deleted: the replacement is done.
        if (j.State == Committed && exists(j.Output))
            finding.ClosingState = OutputInPlace;
        return finding;
    }
    Original original = isOriginal(j, j.Source);
    if (original == Original::Unknown) {
        // Without a recorded identity only the states can tell: before the output was
        // committed, a file at the source path with no backup left is the original (never
        // moved, or moved back); once committed to the source path, it is the output.
        if (j.State == Committed)
            original = samePath(j.Output, j.Source) ? Original::No : Original::Unknown;
        else
            original = Original::Yes;
    }
    if (original == Original::Yes) {
        finding.Whereabouts
            = QCoreApplication::translate("ReplacementJournal", "原文件仍在原位置：") + j.Source;
        if (j.State == Prepared)
            finding.ClosingState = SourceIntact;
        return finding;
    }
    finding.Whereabouts
        = QCoreApplication::translate("ReplacementJournal", "原位置现有文件（可能已是输出）：")
        + j.Source;
    if (j.State == Committed && original == Original::No && samePath(j.Output, j.Source))
        finding.ClosingState = OutputInPlace;
    return finding;
}

} // namespace

Finding Inspect(const ReplacementJournal &journal)
{
    Finding finding = inspectDisk(journal);
    // An original moved to the Trash or kept beside the output is where the journal says.
    if (!journal.OriginalAt.isEmpty() && exists(journal.OriginalAt) && !exists(journal.Backup))
        finding.Whereabouts = QCoreApplication::translate("ReplacementJournal", "原文件已移至：")
            + journal.OriginalAt;
    return finding;
}

void Close(const ReplacementJournal &journal, const QByteArray &state)
{
    ReplacementOps::JournalFile::OpenExisting(journal.Path).Append("STATE=" + state + '\n');
}

bool CanRestore(const ReplacementJournal &j)
{
    return (j.State == Prepared || j.State == BackedUp) && !j.Backup.isEmpty()
        && QFileInfo(j.Backup).isFile() && !exists(j.Source);
}

void Restore(const ReplacementJournal &journal)
{
    ReplacementOps::MoveNoReplace(journal.Backup, journal.Source);
    ReplacementOps::SyncDirectory(QFileInfo(journal.Source).absolutePath());
    Close(journal, "rolled-back");
}

} // namespace ReplacementRecovery

} // namespace tuk
