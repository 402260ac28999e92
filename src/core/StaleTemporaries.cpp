// Clearing stale temporary outputs from a folder.
#include "core/StaleTemporaries.h"

#include "platform/HeldFile.h"

#include <QDir>
#include <QRegularExpression>

namespace tuk::StaleTemporaries {

bool IsTemporaryOutputName(const QString &fileName)
{
    // Exactly 32 lower-case hexadecimal digits must follow ".tuk-", so a backup name such as
    // ".tuk-original-…" fails at its "o"; the extension may hold no dot or slash.
    static const QRegularExpression name(QStringLiteral("^\\.tuk-[0-9a-f]{32}\\.[^./]+$"));
    return name.match(fileName).hasMatch();
}

QStringList Remove(const QString &folder)
{
    const QDir dir(folder);
    QStringList removed;
    // Hidden is needed because these names begin with a dot; the wildcard only narrows the
    // listing, and the pattern decides.
    for (const QString &entry :
         dir.entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsTemporaryOutputName(entry))
            continue;
        const QString path = dir.filePath(entry);
        if (HeldFile::RemoveIfUnheld(path))
            removed << path;
    }
    return removed;
}

} // namespace tuk::StaleTemporaries
