// Temporary outputs left beside user files by a TukPress that was killed or crashed: every
// encode run holds its temporary output while it exists, so one that nobody holds is stale.
#pragma once

#include <QString>
#include <QStringList>

namespace tuk::StaleTemporaries {

// True for the names of temporary outputs: ".tuk-" + 32 lower-case hexadecimal digits + an
// extension. Source backups (".tuk-original-…") belong to replacement journals and are not.
bool IsTemporaryOutputName(const QString &fileName);

// Deletes the temporary outputs directly in `folder` that no running TukPress holds and returns
// their paths. Nothing else is touched; a folder that cannot be read yields nothing. Never fails.
QStringList Remove(const QString &folder);

} // namespace tuk::StaleTemporaries
