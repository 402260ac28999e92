// Output path templates: expansion of a template into one absolute output path, and the checks
// that keep an output from ever landing on a source file (canonical paths through links, source
// and hard-link protection, collision-free numbering).
#pragma once

#include "core/ClaimedOutputs.h"
#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/OutputShape.h"
#include "core/PathSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tuk {

// How paths are written: Windows ("D:\…", "\\server\share\…", either separator accepted, the
// Windows file-name rules and 240 characters) or Posix ("/…", refusing only what Linux refuses:
// empty, "." and ".." pieces, NUL, pieces over 255 bytes, paths over 4,095 bytes).
enum class PathStyle { Windows, Posix };

namespace PathTemplates {

// The style of the platform the program runs on.
PathStyle NativeStyle();

// The seven built-in templates, separators in the style's own form.
QStringList Choices(PathStyle style = NativeStyle());

// The template with either separator turned into the style's own.
QString NormalizeForDisplay(const QString &pathTemplate, PathStyle style = NativeStyle());

// The absolute output path for one source and one set of options. The instant supplies the
// time variables; an empty encoder name means none was chosen yet (the preview). Fails with an
// invalid-operation error carrying the message of the first failed step. Touches no file.
QString Expand(const MediaInfo &source, const EncodeOptions &options,
               const PathVariables &variables, const QDateTime &instant,
               const QString &encoder = {}, PathStyle style = NativeStyle());

// Where Expand could put an output of the source at `sourcePath` under the template before the
// source is probed: {ec}, {f} and {height} follow from the media facts (through the options
// they lead to, or the frame size), so each stands for any name text, and a replacing task keeps
// the source's own name. The folder as written (no link resolved) and the shapes the file name
// takes; none when the folder itself rests on those variables or the template gives no output.
struct OutputPlace
{
    struct NameShape
    {
        // The literal text every such name starts with.
        QString Prefix;
        // The whole name, anchored.
        QString Pattern;
    };
    QString Folder;
    QList<NameShape> Names;
};
std::optional<OutputPlace> PossibleOutputPlace(const QString &sourcePath,
                                               const QString &pathTemplate,
                                               const PathVariables &variables,
                                               const QDateTime &instant,
                                               PathStyle style = NativeStyle());

// True when the path's extension, lower-cased, is ".mp4", ".mov" or ".mkv".
bool IsCommonReplacementContainer(const QString &path);

// The absolute, normalised path with every link along it resolved to its final target
// (".." taken after the links before it, as the system does).
// Components that do not exist are kept as written. Fails with an input/output error
// "无法解析路径链接。" for an existing link that is dangling or loops.
QString Canonical(const QString &path);

// Fails with an input/output error when the output is one of the sources (through links, case
// ignored, or an existing file that is a source by device and inode, as a bind mount or a hard
// link makes it) or is an existing file with more than one name.
void ProtectSources(const QString &outputPath, const QStringList &sourcePaths);

// The path itself when nothing is there and it is not claimed, else the first free
// "name (n).ext" beside it.
QString Unique(const QString &path, const ClaimedOutputs &claimed);

// Path pieces in the given style.
bool IsFullyQualified(const QString &path, PathStyle style = NativeStyle());
// The path without its last component; a root keeps its trailing separator ("D:\", "/").
QString FolderOf(const QString &path, PathStyle style = NativeStyle());
// The last component.
QString FileNameOf(const QString &path, PathStyle style = NativeStyle());
// "clip.mp4" with " (试压)" gives "clip (试压).mp4"; the extension is taken from the last dot
// of the last component.
QString InsertBeforeExtension(const QString &path, const QString &suffix,
                              PathStyle style = NativeStyle());
// The path made absolute and normalised (separators in the style's form, repeated separators
// collapsed, "." and ".." resolved). Windows resolves ".." by name; on Posix a ".." after a link
// to a folder leads to the parent of the link's target, as the system walks it. A relative
// Windows path is only normalised.
QString FullPath(const QString &path, PathStyle style = NativeStyle());

} // namespace PathTemplates

} // namespace tuk
