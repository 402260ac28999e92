// The journaled replacement of a source file by its verified output.
#include "core/SourceReplacement.h"

#include "core/OutputShape.h"
#include "core/PathTemplates.h"
#include "core/ReplacementJournal.h"
#include "platform/ReplacementOps.h"
#include "platform/Trash.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace tuk {

namespace {

QString fullPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool samePathText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QByteArray stateLine(const char *state)
{
    return QByteArray("STATE=") + state + '\n';
}

// Renames the backup beside the output as "NAME.原文件.EXT" (numbered when taken) and returns
// its path.
QString keepBeside(const QString &backup, const QString &source, const QString &folder)
{
    const QFileInfo original(source);
    const QString suffix = original.suffix().isEmpty() ? QString() : u'.' + original.suffix();
    // untranslated: a file name, which must not change with the interface language
    const QString marker = QStringLiteral(".原文件");
    for (int attempt = 1;; ++attempt) {
        const QString kept = folder + u'/' + original.completeBaseName() + marker
            + (attempt == 1 ? QString() : QStringLiteral(" (%1)").arg(attempt)) + suffix;
        if (ReplacementOps::Exists(kept) && attempt < 100)
            continue;
        ReplacementOps::MoveNoReplace(backup, kept);
        ReplacementOps::SyncDirectory(folder);
        return kept;
    }
}

} // namespace

SourceReplacement::SourceReplacement(const QString &sourcePath, const QStringList &queuedSources)
    : m_source(fullPath(sourcePath))
{
    const QString linkMessage = QCoreApplication::translate(
        "SourceReplacement", "替换原文件不支持链接路径或硬链接，请使用独立的真实源文件。");
    if (!samePathText(PathTemplates::Canonical(m_source), m_source)
        || FileIdentity::LinkCount(m_source) != 1)
        throw TukError::io(linkMessage);

    // A bind mount gives the file a second path that is no link: the device and inode tell.
    const QString identity = FileIdentity::DeviceAndInode(m_source);
    int matches = 0;
    for (const QString &queued : queuedSources) {
        if (samePathText(PathTemplates::Canonical(queued), m_source)
            || (!identity.isEmpty() && FileIdentity::DeviceAndInode(queued) == identity))
            ++matches;
    }
    if (matches > 1)
        throw TukError::io(QCoreApplication::translate(
            "SourceReplacement", "同一源文件在队列中出现多次，不能启用替换。"));

    m_lock = std::make_unique<SourceLock>(m_source);
    try {
        m_stamp = m_lock->Stamp();
        m_attributes = FileAttributeOps::Read(m_source);
    } catch (...) {
        m_lock.reset();
        throw;
    }
}

SourceReplacement::~SourceReplacement()
{
    Dispose();
}

void SourceReplacement::Dispose()
{
    m_lock.reset();
}

ReplacementResult SourceReplacement::Commit(const QString &temporaryOutput, const QString &target,
                                            bool overwrite, const QString &settingsDirectory,
                                            std::stop_token token)
{
    using namespace ReplacementOps;

    if (token.stop_requested())
        throw OperationCanceled();
    const QString changedMessage
        = QCoreApplication::translate("SourceReplacement", "源文件在编码期间发生变化，拒绝替换。");
    if (FileIdentity::Stamp(m_source) != m_stamp)
        throw TukError::io(changedMessage);
    const QStringList unkept = FileAttributeOps::GiveIdentity(temporaryOutput, m_attributes);
    // The output must be on the disk before any name points at it.
    SyncFile(temporaryOutput);

    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString sourceFolder = folderOf(m_source);
    const QString targetFolder = folderOf(target);
    const QString temporaryFolder = folderOf(temporaryOutput);
    const QString backup = sourceFolder + QStringLiteral("/.tuk-original-") + id
        + PathTemplates::ExtensionOf(m_source);
    const QString journalFolder = QDir(settingsDirectory).filePath(QStringLiteral("replacements"));
    const QString journalPath = QDir(journalFolder).filePath(id + QStringLiteral(".log"));
    const bool journalFolderIsNew = !QFileInfo::exists(journalFolder);
    if (!QDir().mkpath(journalFolder))
        throw TukError::io(QCoreApplication::translate("SourceReplacement", "无法创建文件夹：%1")
                               .arg(journalFolder));
    if (journalFolderIsNew)
        SyncDirectory(QFileInfo(journalFolder).absolutePath());
    // Who the output is, recorded before it moves (a rename keeps it): should the line that
    // says it was committed be lost, the file in place still tells.
    const QString outputIdentity = FileIdentity::DeviceAndInode(temporaryOutput);
    JournalFile journal(
        journalPath,
        ReplacementJournal::FormatLine()
            + ReplacementJournal::Line(QStringLiteral("SOURCE"), m_source)
            + ReplacementJournal::Line(QStringLiteral("BACKUP"), backup)
            + ReplacementJournal::Line(QStringLiteral("OUTPUT"), target)
            + ReplacementJournal::Line(QStringLiteral("IDENTITY"), IdentityOf(m_stamp))
            + (outputIdentity.isEmpty()
                   ? QByteArray()
                   : ReplacementJournal::Line(QStringLiteral("OUTPUT-IDENTITY"), outputIdentity))
            + stateLine("prepared"));

    if (m_lock)
        m_lock->Release();

    bool sourceMoved = false;
    bool outputCommitted = false;
    bool afterCommit = false;
    try {
        // Checked again at the last moment: the lock is advisory, so only the stamp can tell
        // that someone rewrote the source while it was open.
        if (FileIdentity::Stamp(m_source) != m_stamp)
            throw TukError::io(changedMessage);
        MoveNoReplace(m_source, backup);
        sourceMoved = true;
        SyncDirectory(sourceFolder);

        // The rename itself moved the change time on, so it cannot take part here; the stamp
        // taken just before the rename vouched for it.
        SourceLock backupLock(backup);
        if (WithoutChangeTime(backupLock.Stamp()) != WithoutChangeTime(m_stamp))
            throw TukError::io(
                QCoreApplication::translate("SourceReplacement", "源文件身份变化，已中止替换。"));
        journal.Append(stateLine("original-backed-up"));
        if (token.stop_requested())
            throw OperationCanceled();

        if (overwrite)
            MoveReplacing(temporaryOutput, target);
        else
            MoveNoReplace(temporaryOutput, target);
        outputCommitted = true;
        try {
            SyncDirectory(targetFolder);
            if (temporaryFolder != targetFolder)
                SyncDirectory(temporaryFolder);
            journal.Append(stateLine("output-committed"));
        } catch (const TukError &) {
            afterCommit = true;
        }
    } catch (...) {
        if (!sourceMoved || outputCommitted)
            throw;
        const std::exception_ptr first = std::current_exception();
        try {
            MoveNoReplace(backup, m_source);
        } catch (const TukError &) {
            try {
                journal.Append(stateLine("manual-recovery-required"));
            } catch (const TukError &) { }
            throw TukError::io(QCoreApplication::translate(
                                   "SourceReplacement",
                                   "替换未完成，原文件保存在 %1。恢复前请检查 %2，未删除备份。")
                                   .arg(backup, journalPath),
                               first);
        }
        // The source is back at its path. A journal that cannot record it keeps its last state,
        // which still points at the backup name; the first failure is what the user must see.
        try {
            SyncDirectory(sourceFolder);
            journal.Append(stateLine("rolled-back"));
        } catch (const TukError &) { }
        std::rethrow_exception(first);
    }

    // The output is in place. From here nothing rolls back; the backup is deleted only once the
    // journal says the output is committed and the folder holding it is on the disk.
    bool backupDeleted = false;
    QString originalAt;
    bool originalInTrash = false;
    if (!afterCommit) {
        try {
            if (m_trashOriginal) {
                originalAt = Trash::MoveToTrash(backup, m_source);
                originalInTrash = !originalAt.isEmpty();
                if (!originalInTrash)
                    originalAt = keepBeside(backup, m_source, targetFolder);
                // Recorded at once: the journal is how a later look finds the original.
                try {
                    journal.Append(
                        ReplacementJournal::Line(QStringLiteral("ORIGINAL-AT"), originalAt));
                } catch (const TukError &) { }
            } else {
                RemoveFile(backup);
            }
            backupDeleted = true;
        } catch (const TukError &) {
            afterCommit = true;
        }
    }
    if (!backupDeleted) {
        bool restored = false;
        if (!Exists(m_source)) {
            try {
                MoveNoReplace(backup, m_source);
                restored = true;
                SyncDirectory(sourceFolder);
            } catch (const TukError &) { }
        }
        try {
            journal.Append(stateLine("original-retained"));
        } catch (const TukError &) { }
        return {!restored,
                QCoreApplication::translate("SourceReplacement",
                                            "输出已保存，但原文件未能删除；原文件保留于：")
                    + (restored ? m_source : backup),
                unkept};
    }

    try {
        SyncDirectory(sourceFolder);
        // The output's whole stamp, so a later run can tell a file TukPress already compressed
        // from a new one that took its name or its freed inode. Readers that do not know the key
        // skip the line.
        QByteArray closing;
        try {
            closing = ReplacementJournal::Line(QStringLiteral("OUTPUT-STAMP"),
                                               FileIdentity::Stamp(target));
        } catch (const TukError &) { }
        journal.Append(closing + stateLine("complete"));
    } catch (const TukError &) {
        // The replacement itself is finished and the backup is gone; only its record is short.
        return {
            true,
            QCoreApplication::translate("SourceReplacement", "已替换原文件，但替换记录未能写完：")
                + journalPath,
            unkept, originalAt, originalInTrash};
    }
    return {true, QString(), unkept, originalAt, originalInTrash};
}

} // namespace tuk
