// Expanding folders into media files and taking each file once.
#include "app/SourceCollector.h"

#include "core/PathTemplates.h"
#include "platform/PathLinks.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>
#include <utility>
#include <vector>

namespace tuk {

namespace {

// The file picker's patterns and the other containers and audio formats cameras, phones,
// recorders and downloads commonly produce.
const QSet<QString> &MediaExtensions()
{
    // Entries are lowercase and without the dot, matching the lowered extension IsMediaFileName
    // looks up.
    static const QSet<QString> extensions {
        // video
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mxf"), QStringLiteral("mkv"),
        QStringLiteral("avi"), QStringLiteral("mts"), QStringLiteral("m2ts"),
        QStringLiteral("webm"), QStringLiteral("ts"), QStringLiteral("m2t"), QStringLiteral("m4v"),
        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("mpe"), QStringLiteral("m2v"),
        QStringLiteral("vob"), QStringLiteral("3gp"), QStringLiteral("3g2"), QStringLiteral("wmv"),
        QStringLiteral("asf"), QStringLiteral("flv"), QStringLiteral("f4v"), QStringLiteral("ogv"),
        QStringLiteral("dv"), QStringLiteral("rm"), QStringLiteral("rmvb"), QStringLiteral("divx"),
        QStringLiteral("mk3d"),
        // audio
        QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("flac"),
        QStringLiteral("aac"), QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("opus"),
        QStringLiteral("wma"), QStringLiteral("mka"), QStringLiteral("aif"), QStringLiteral("aiff"),
        QStringLiteral("caf"), QStringLiteral("ac3"), QStringLiteral("eac3"), QStringLiteral("dts"),
        QStringLiteral("amr"), QStringLiteral("ape"), QStringLiteral("wv"), QStringLiteral("mp2"),
        QStringLiteral("m4b")};
    return extensions;
}

// The key two spellings of one file share; a path whose links cannot be resolved keys as
// written (the run refuses it later with the reason).
QString SameFileKey(const QString &path)
{
    try {
        return PathTemplates::Canonical(path);
    } catch (const TukError &) {
        return QFileInfo(path).absoluteFilePath();
    }
}

bool Inside(const QString &resolved, const QString &root)
{
    // root == "/" holds every path. The comparison with root comes first, so resolved is longer
    // than root when at() runs. The separator check stops a bare prefix: with root /a/b, /a/b/c is
    // inside and /a/bc is not.
    return resolved == root || root == QLatin1String("/")
        || (resolved.startsWith(root) && resolved.at(root.size()) == u'/');
}

} // namespace

// Files named directly pass fromFolder false; the canonical key makes two spellings of one file a
// duplicate.
void SourceCollector::AddFile(const QString &given, bool fromFolder)
{
    const QString path = AbsolutePath(given);
    AddFile(path, SameFileKey(path), fromFolder);
}

const FolderScan &SourceCollector::AddFolder(const QString &folder)
{
    FolderScan scan;
    scan.Folder = AbsolutePath(folder);
    // Each folder is known by its resolved path, a child's made from its parent's rather
    // than by resolving every component of a deep path again. The walk keeps its own stack:
    // a tree may be thousands of folders deep.
    const QString root = SameFileKey(scan.Folder);
    QSet<QString> visited;
    // The stack holds each folder as written, for listing, with its resolved path, for keys and
    // the visited set.
    std::vector<Place> pending {{scan.Folder, root}};
    while (!pending.empty()) {
        const Place place = std::move(pending.back());
        pending.pop_back();
        // A link back up the tree would otherwise be followed for ever.
        if (visited.contains(place.Resolved))
            continue;
        visited.insert(place.Resolved);
        const std::vector<Place> children = Scan(place, root, scan);
        // Children are pushed in reverse so the first in name order is popped next, keeping the
        // walk depth-first in listing order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    m_result.Folders.append(scan);
    return m_result.Folders.constLast();
}

void SourceCollector::AddFile(const QString &path, const QString &key, bool fromFolder)
{
    // m_taken maps a key to the index of its first entry in Files; a repeat is recorded next to
    // the first path and adds no file.
    if (const auto found = m_taken.constFind(key); found != m_taken.cend()) {
        SourceFile &first = m_result.Files[*found];
        m_result.Duplicates.append({path, first.Path});
        // Naming a file directly takes it, whatever the folder rules say.
        if (!fromFolder)
            first.FromFolder = false;
        return;
    }
    // The index is taken before the append, so it is the new entry's position.
    m_taken.insert(key, m_result.Files.size());
    m_result.Files.append({path, fromFolder});
}

std::vector<SourceCollector::Place> SourceCollector::Scan(const Place &folder, const QString &root,
                                                          FolderScan &scan)
{
    std::vector<Place> children;
    const QDir dir(folder.Path);
    // Hidden and system entries are listed so they are counted, not missed; names sort without
    // regard to case, with folders after files.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name | QDir::IgnoreCase | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The resolved path is built from the parent's; the check avoids a double slash when the
        // parent is "/".
        const QString resolved = folder.Resolved.endsWith(u'/') ? folder.Resolved + name
                                                                : folder.Resolved + u'/' + name;
        if (entry.isDir()) {
            // A real subfolder keeps the path built above. A linked one takes its final target and
            // is counted and skipped when that target cannot be resolved or lies outside the
            // scanned root.
            std::optional<QString> target = resolved;
            if (entry.isSymLink()) {
                target = PathLinks::FinalTarget(entry.filePath());
                if (!target || !Inside(*target, root)) {
                    ++scan.OutsideLinks;
                    continue;
                }
            }
            // Hidden folders hold caches and tools' data, not recordings.
            if (name.startsWith(u'.'))
                ++scan.HiddenFiles;
            else if (!m_recursive)
                ++scan.SubFolders;
            else
                children.push_back({dir.filePath(name), *target});
            continue;
        }
        // An entry that is neither a folder nor a regular file counts as other, without becoming
        // the example name.
        if (!entry.isFile()) {
            ++scan.OtherFiles;
        } else if (name.startsWith(QStringLiteral(".tuk-"))) {
            ++scan.TukPressFiles;
        } else if (name.startsWith(u'.')) {
            ++scan.HiddenFiles;
        } else if (IsMediaFileName(name)) {
            ++scan.MediaFiles;
            const QString path = dir.filePath(name);
            // A linked file is resolved again, because the built path names the link itself; a
            // plain file uses the built path as its key.
            AddFile(path, entry.isSymLink() ? SameFileKey(path) : resolved, true);
        } else {
            // Only the first such name, in listing order, becomes the example.
            if (scan.OtherExample.isEmpty())
                scan.OtherExample = name;
            ++scan.OtherFiles;
        }
    }
    return children;
}

QStringList FolderScan::SkippedReasons() const
{
    QStringList skipped;
    // Each non-zero count adds one reason, in a fixed order; when only special entries were met,
    // the example reads "特殊文件".
    if (OtherFiles > 0)
        skipped << QCoreApplication::translate("SourceFiles", "%1 个非媒体文件（如 %2）")
                       .arg(OtherFiles)
                       .arg(OtherExample.isEmpty()
                                ? QCoreApplication::translate("SourceFiles", "特殊文件")
                                : OtherExample);
    if (TukPressFiles > 0)
        skipped << QCoreApplication::translate("SourceFiles", "%1 个 TukPress 临时文件或备份")
                       .arg(TukPressFiles);
    if (HiddenFiles > 0)
        skipped
            << QCoreApplication::translate("SourceFiles", "%1 个隐藏文件或文件夹").arg(HiddenFiles);
    if (SubFolders > 0)
        skipped << QCoreApplication::translate("SourceFiles",
                                               "%1 个子文件夹（加 --recursive 可包含）")
                       .arg(SubFolders);
    if (OutsideLinks > 0)
        skipped << QCoreApplication::translate("SourceFiles", "%1 个指向文件夹外的链接")
                       .arg(OutsideLinks);
    return skipped;
}

QString FolderScan::Describe() const
{
    const QStringList skipped = SkippedReasons();
    // The folder and media count always show; the skipped reasons follow only when there is at
    // least one.
    QString text = QCoreApplication::translate("SourceFiles", "%1：%2 个媒体文件")
                       .arg(Folder)
                       .arg(MediaFiles);
    if (!skipped.isEmpty())
        text += QCoreApplication::translate("SourceFiles", "；跳过 ")
            + skipped.join(QCoreApplication::translate("SourceFiles", "、"));
    return text;
}

QString AbsolutePath(const QString &path)
{
    return PathTemplates::FullPath(path);
}

bool IsMediaFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // dot > 0 rejects names without a dot and names whose only dot comes first. The extension is
    // lowercased, so "CLIP.MOV" matches, ".mp4" does not, and "a.tar.mp4" is tested as "mp4".
    return dot > 0 && MediaExtensions().contains(fileName.mid(dot + 1).toLower());
}

} // namespace tuk
