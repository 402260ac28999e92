// Durable, checksummed reads and writes of one sealed file.
#include "storage/SealedFile.h"

#include "platform/DurableFile.h"
#include "platform/TukError.h"
#include "storage/DateTimeText.h"
#include "storage/JsonSupport.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace tuk {

namespace {

// The settings file's messages were written first; the queue file says the same things.
TukError unreadable(const QString &reason, std::exception_ptr cause = nullptr)
{
    // Every message here uses the "UsageStore" translation context, so the settings file and the
    // task list share one set of translations. A given cause is kept as the nested exception.
    return TukError::data(QCoreApplication::translate("UsageStore", "配置无法解析：") + reason,
                          std::move(cause));
}

bool isStrictBase64(const QString &text)
{
    // Strict Base64 always comes in groups of four characters, so a 7-character text fails here
    // before the pattern is tried.
    if (text.size() % 4 != 0)
        return false;
    // Only the standard alphabet is accepted, with at most two trailing '=' signs. Whitespace,
    // line breaks and the URL-safe '-' and '_' all fail, and an empty text matches.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    return pattern.match(text).hasMatch();
}

QString newGuid()
{
    // Id128 gives 32 hex digits without braces or dashes, the form that RemoveStaleTemporaries
    // matches.
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Deletes a leftover temporary file when a write ends, whatever happened.
class TemporaryFileGuard
{
public:
    explicit TemporaryFileGuard(QString path)
        : m_path(std::move(path))
    { }
    ~TemporaryFileGuard()
    {
        // A destructor may run while another exception unwinds, so a TukError from the removal is
        // swallowed rather than thrown.
        try {
            // After a successful replace or move the temporary is gone, so this only removes
            // something when the write stopped midway.
            DurableFile::removeIfExists(m_path);
        } catch (const TukError &) {
            // The write's own outcome matters more than a temporary file that stays behind.
        }
    }
    // A copy would try to remove the same temporary a second time.
    TemporaryFileGuard(const TemporaryFileGuard &) = delete;
    TemporaryFileGuard &operator=(const TemporaryFileGuard &) = delete;

private:
    QString m_path;
};

} // namespace

SealedFile::SealedFile(QString path, qint64 maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
{ }

SealedFile::Content SealedFile::Read(const QString &file) const
{
    const QByteArray bytes = DurableFile::readAll(file, m_maxBytes);

    std::optional<ConfigEnvelope> envelope;
    try {
        // A type error in the JSON becomes a Data error with the cause attached. An empty result
        // is reported separately, as an empty configuration.
        envelope = ConfigEnvelope::fromJson(bytes);
    } catch (const json::TypeError &e) {
        throw unreadable(e.message(), std::current_exception());
    }
    if (!envelope)
        throw TukError::data(QCoreApplication::translate("UsageStore", "空配置"));

    // The header must name the project, carry a non-blank version and have a creation time that
    // DateTimeText can parse. A null Created is rejected before any parse.
    if (envelope->Project != QStringLiteral("TukPress") || envelope->Version.trimmed().isEmpty()
        || envelope->Created.isNull() || !DateTimeText::parse(envelope->Created))
        throw TukError::data(QCoreApplication::translate("UsageStore", "配置头无效"));

    // A missing data member counts as empty text, so it is hashed and checked like "" rather than
    // failing on null.
    const QString data = envelope->Data.isNull() ? QStringLiteral("") : envelope->Data;
    // The checksum covers the Base64 text, not the decoded bytes, and either hex case matches.
    if (UsageStore::Hash(data).compare(envelope->Sha2, Qt::CaseInsensitive) != 0)
        throw TukError::data(QCoreApplication::translate("UsageStore", "SHA-256校验失败"));

    // Both checks must pass: first the length-and-alphabet rule, then the decoder with
    // AbortOnBase64DecodingErrors.
    if (!isStrictBase64(data))
        throw unreadable(QCoreApplication::translate("UsageStore", "data 不是有效的 Base64 文本"));
    const auto decoded
        = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw unreadable(QCoreApplication::translate("UsageStore", "data 不是有效的 Base64 文本"));
    return {*envelope, *decoded};
}

void SealedFile::Write(ConfigEnvelope &envelope, const QByteArray &payload) const
{
    // The hash is taken over the same Base64 text that Read verifies.
    envelope.Data = QString::fromLatin1(payload.toBase64());
    envelope.Sha2 = UsageStore::Hash(envelope.Data);
    const QByteArray bytes = envelope.toJson();

    // With the caller holding the lock, any temporary that matches this file's pattern belongs to
    // an interrupted write.
    RemoveStaleTemporaries();
    const QString temporary = m_path + QStringLiteral(".tmp-") + newGuid();
    // The guard is declared before the write, so the temporary is removed on every exit, including
    // a throw from writeNew or from the replace.
    const TemporaryFileGuard guard(temporary);
    DurableFile::writeNew(temporary, bytes);
    // The first save has nothing to back up and only moves into place. Later saves keep the
    // previous file at BackupPath.
    if (DurableFile::exists(m_path))
        DurableFile::replaceKeepingBackup(temporary, m_path, BackupPath());
    else
        DurableFile::moveNoReplace(temporary, m_path);
}

QString SealedFile::MoveAside() const
{
    // A new GUID for each move keeps earlier damaged copies from being overwritten.
    const QString aside = m_path + QStringLiteral(".corrupt-") + newGuid();
    DurableFile::moveNoReplace(m_path, aside);
    return aside;
}

// Temporaries of writes that never finished (the writer was killed or lost its power). Every
// write holds the file's lock while its temporary exists, so under the lock none is in use.
void SealedFile::RemoveStaleTemporaries() const
{
    const QFileInfo file(m_path);
    // Escaping keeps the dots in the file name literal. The anchored pattern admits exactly 32
    // lowercase hex digits, so a wildcard hit such as "name.tmp-old" is left alone.
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(file.fileName())
                                  + QStringLiteral("\\.tmp-[0-9a-f]{32}$"));
    const QDir folder = file.absoluteDir();
    // Hidden and system files are listed too. The wildcard only gathers candidates, and the regex
    // decides which ones are removed.
    for (const QString &entry : folder.entryList({file.fileName() + QStringLiteral(".tmp-*")},
                                                 QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.match(entry).hasMatch())
            DurableFile::removeIfExists(folder.filePath(entry));
    }
}

} // namespace tuk
