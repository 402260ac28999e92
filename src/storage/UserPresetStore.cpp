// User preset files: lenient loading, durable saving.
#include "storage/UserPresetStore.h"

#include "platform/DurableFile.h"
#include "platform/TukError.h"
#include "storage/JsonSupport.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <algorithm>

namespace tuk {

namespace {

// A preset is a few hundred bytes; anything beyond this is not one of ours.
constexpr qint64 maxPresetBytes = 1024 * 1024;

// A character is unusable in a file name when it is a control code (below 32) or one of the listed
// punctuation marks; FileNameFor replaces each such character with an underscore.
bool forbiddenInFileName(QChar c)
{
    return c.unicode() < 32 || QStringView(u"\"<>|:*?\\/").contains(c);
}

} // namespace

// Resolving the folder to an absolute, cleaned path here means every path that Load and Save build
// begins with the same spelling of the folder.
UserPresetStore::UserPresetStore(const QString &directory)
    : m_directory(QDir::cleanPath(QDir(directory).absolutePath()))
{
    // mkpath also succeeds when the folder already exists; if it fails, construction throws, so no
    // store exists without its folder having been found or created.
    if (!QDir().mkpath(m_directory))
        throw TukError::io(QCoreApplication::translate("UserPresetStore", "无法创建预设目录：")
                           + m_directory);
}

QList<LoadedUserPreset> UserPresetStore::Load() const
{
    const QDir folder(m_directory);
    QStringList paths;
    for (const QString &name :
         folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden | QDir::System))
        paths.append(folder.filePath(name));
    // Sorting without regard to case gives Load a fixed order that does not depend on the order
    // entryList returns.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });

    QList<LoadedUserPreset> presets;
    for (const QString &path : paths) {
        std::optional<UserPresetFile> preset;
        try {
            // Reading stops at maxPresetBytes. A read error or a JSON value of the wrong type
            // skips only this file, while any other exception ends the whole load.
            preset = UserPresetFile::fromJson(DurableFile::readAll(path, maxPresetBytes));
        } catch (const TukError &) {
            continue;
        } catch (const json::TypeError &) {
            continue;
        }
        // A file that parses but yields no preset, a blank name or no sections is skipped like an
        // unreadable one.
        if (!preset || preset->Name.trimmed().isEmpty() || !preset->Sections)
            continue;
        preset->Name = preset->Name.trimmed();
        presets.append({path, *preset});
    }
    return presets;
}

LoadedUserPreset UserPresetStore::Save(UserPresetFile preset) const
{
    preset.Name = preset.Name.trimmed();
    if (preset.Name.isEmpty() || preset.Name.size() > 80)
        throw TukError::data(
            QCoreApplication::translate("UserPresetStore", "预设名称长度必须为1～80个字符。"));

    // The file name depends only on the trimmed name, so saving a preset under an existing name
    // writes to the same path and replaces that file.
    const QString path = QDir(m_directory).filePath(FileNameFor(preset.Name));
    // The preset is first written to a uniquely named sibling in the same folder. The target is
    // touched only by moveReplacing, so a failed write leaves the old file as it was.
    const QString temporary
        = path + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        DurableFile::writeNew(temporary, preset.toJson());
        DurableFile::moveReplacing(temporary, path);
    } catch (...) {
        try {
            DurableFile::removeIfExists(temporary);
        } catch (const TukError &) {
            // The save's own error is the one to report.
        }
        throw;
    }
    return {path, preset};
}

QString UserPresetStore::FileNameFor(const QString &trimmedName)
{
    QString safe = trimmedName;
    for (QChar &c : safe) {
        if (forbiddenInFileName(c))
            c = u'_';
    }
    safe = safe.trimmed();
    qsizetype start = 0;
    qsizetype end = safe.size();
    // Leading and trailing dots are dropped after the trim: "..a.." becomes "a".
    while (start < end && safe[start] == u'.')
        ++start;
    while (end > start && safe[end - 1] == u'.')
        --end;
    safe = safe.mid(start, end - start);
    // A name that sanitises to nothing, such as "...", still gets a readable part.
    if (safe.isEmpty())
        safe = QStringLiteral("preset");
    if (safe.size() > 48) {
        // Never cut between the two halves of a character outside the basic plane.
        safe.truncate(safe[47].isHighSurrogate() ? 47 : 48);
    }
    // Names that sanitise alike, such as "a/b" and "a:b" (both "a_b"), still get different files
    // unless the first 12 characters of their hashes match.
    return UsageStore::Hash(trimmedName).left(12) + u'-' + safe + QStringLiteral(".json");
}

} // namespace tuk
