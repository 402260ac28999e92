// Known folders through Qt's XDG lookup; the home folder stands in for a missing entry.
#include "platform/KnownFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tuk {

namespace {

QString locationOrHome(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? KnownFolders::home() : QDir::cleanPath(path);
}

} // namespace

QString KnownFolders::home()
{
    return QDir::cleanPath(QDir::homePath());
}

QString KnownFolders::documents()
{
    return locationOrHome(QStandardPaths::DocumentsLocation);
}

QString KnownFolders::videos()
{
    return locationOrHome(QStandardPaths::MoviesLocation);
}

QString KnownFolders::localAppData()
{
    return locationOrHome(QStandardPaths::GenericDataLocation);
}

} // namespace tuk
