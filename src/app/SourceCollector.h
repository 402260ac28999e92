// The files a batch is given: folders stand for the media files in them (with their sub-folders
// on request), the same file named twice is taken once, and what a folder held besides media is
// counted so the user learns what was left out and why. The command line and the window share
// these rules.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace tuk {

struct SourceFile
{
    // Absolute, "." and ".." resolved as the system walks them, as the task list holds it.
    QString Path;
    // Found in a folder rather than named directly: the batch may pass it over.
    bool FromFolder = false;
};

// What one folder held besides the media files taken from it.
struct FolderScan
{
    QString Folder;
    int MediaFiles = 0;
    int OtherFiles = 0;
    // ".tuk-" temporary outputs and source backups; other hidden files and hidden folders.
    int TukPressFiles = 0;
    int HiddenFiles = 0;
    // Sub-folders left out because the walk was not recursive.
    int SubFolders = 0;
    // Links to folders outside the folder given: never walked (a link to "/" would take in the
    // whole machine).
    int OutsideLinks = 0;
    // One of the other files, to show what kind of file was left out.
    QString OtherExample;

    // "文件夹 …：N 个媒体文件；跳过 …" for the user.
    QString Describe() const;
    // The "跳过 …" part alone (the reasons joined by "、"); empty when nothing was left out.
    QStringList SkippedReasons() const;
};

struct Duplicate
{
    QString Path;
    QString SameAs;
};

struct SourceFiles
{
    QList<SourceFile> Files;
    QList<FolderScan> Folders;
    QList<Duplicate> Duplicates;
};

// The absolute form of a path as the task list holds it (see PathTemplates::FullPath).
QString AbsolutePath(const QString &path);

// True when the file name carries one of the common audio or video extensions (any case).
bool IsMediaFileName(const QString &fileName);

// Gathers the files of files and folders in the order given: a folder gives its media files by
// name, those of a sub-folder after the folder's own; a file is taken as given. A file reached
// twice (another spelling, "..", a link) is taken once, as named directly when it was.
class SourceCollector
{
public:
    explicit SourceCollector(bool recursive)
        : m_recursive(recursive)
    { }

    void AddFile(const QString &given, bool fromFolder = false);
    // Returns what the folder held; its media files are in Result().
    const FolderScan &AddFolder(const QString &folder);

    const SourceFiles &Result() const { return m_result; }

private:
    // A folder as shown (under the folder given) and as the system resolves it.
    struct Place
    {
        QString Path;
        QString Resolved;
    };

    void AddFile(const QString &path, const QString &key, bool fromFolder);
    // Takes the media files of one folder and returns the sub-folders to walk, in order.
    std::vector<Place> Scan(const Place &folder, const QString &root, FolderScan &scan);

    bool m_recursive;
    SourceFiles m_result;
    QHash<QString, qsizetype> m_taken;
};

} // namespace tuk
