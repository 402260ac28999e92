// Expanding the command line's file and folder arguments.
#include "cli/SourceFiles.h"

#include "cli/CliOptions.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tuk::cli {

// Arguments are handled in order, so the first missing path or empty folder throws before any
// later argument is looked at. A folder with zero media files is refused even when other arguments
// are valid.
SourceFiles CollectSourceFiles(const QStringList &arguments, bool recursive)
{
    SourceCollector collector(recursive);
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (info.isDir()) {
            const FolderScan &scan = collector.AddFolder(argument);
            if (scan.MediaFiles == 0)
                throw UsageError(
                    QCoreApplication::translate("SourceFiles", "文件夹中没有媒体文件：")
                    + scan.Describe());
        } else if (info.isFile()) {
            collector.AddFile(argument);
        } else {
            // Anything that is neither a directory nor a regular file, such as a missing path, is
            // refused.
            throw UsageError(QCoreApplication::translate("SourceFiles", "文件不存在：") + argument);
        }
    }
    return collector.Result();
}

} // namespace tuk::cli
