// The files a run is given: folders stand for the media files in them (with their sub-folders on
// request), the same file named twice is taken once, and what a folder held besides media is
// counted so the user learns what was left out and why.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tuk::cli {

struct SourceFile
{
    // Absolute, "." and ".." resolved as the system walks them, as the task list holds it.
    QString Path;
    // Found in a folder rather than named on the command line: the run may pass it over.
    bool FromFolder = false;
};

// What one folder argument held besides the media files taken from it.
struct FolderScan
{
    QString Folder;
    int MediaFiles = 0;
    int OtherFiles = 0;
    // ".tuk-" temporary outputs and source backups; other hidden files and hidden folders.
    int TukPressFiles = 0;
    int HiddenFiles = 0;
    // Sub-folders left out because --recursive was not given.
    int SubFolders = 0;
    // Links to folders outside the folder given: never walked (a link to "/" would take in the
    // whole machine).
    int OutsideLinks = 0;
    // One of the other files, to show what kind of file was left out.
    QString OtherExample;

    // "文件夹 …：N 个媒体文件；跳过 …" for the user.
    QString Describe() const;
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

// The files of the arguments in order: a folder gives its media files by name, those of a
// sub-folder after the folder's own; a file is taken as given. A file reached twice (another
// spelling, "..", a link) is taken once, as given on the command line when it was. Throws
// UsageError for an argument that does not exist and for a folder without media files.
SourceFiles CollectSourceFiles(const QStringList &arguments, bool recursive);

} // namespace tuk::cli
