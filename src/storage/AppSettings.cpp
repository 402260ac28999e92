// The first-start choice of the default output folders.
#include "storage/AppSettings.h"

#include "platform/KnownFolders.h"

#include <QDir>

namespace tuk {

bool AppSettings::InitializeDefaultPaths()
{
    return InitializeDefaultPaths(KnownFolders::documents(), KnownFolders::videos());
}

bool AppSettings::InitializeDefaultPaths(const QString &documentsFolder, const QString &outputRoot)
{
    if (DefaultPathsInitialized)
        return false;
    // untranslated: folder names, stored in the settings once made
    DefaultPath1 = QDir(documentsFolder).filePath(QStringLiteral("视频"));
    const QString second = QDir(outputRoot).filePath(QStringLiteral("Tuk视频压缩输出"));
    // A folder that cannot be made stays empty; the choice is not tried again.
    DefaultPath2 = QDir().mkpath(second) ? second : QStringLiteral("");
    DefaultPathsInitialized = true;
    return true;
}

} // namespace tuk
