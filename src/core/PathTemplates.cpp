// Template expansion and the output safety operations of the path rules.
#include "core/PathTemplates.h"

#include "platform/FileIdentity.h"
#include "platform/PathLinks.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace tuk::PathTemplates {

namespace {

// untranslated: a placeholder, like the template variables
const QString MultiplePathsMarker = QStringLiteral("{多个路径}");

bool isSeparator(QChar c, PathStyle style)
{
    return c == u'/' || (style == PathStyle::Windows && c == u'\\');
}

QChar separatorOf(PathStyle style)
{
    return style == PathStyle::Windows ? u'\\' : u'/';
}

qsizetype lastSeparator(const QString &path, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i], style))
            return i;
    }
    return -1;
}

bool isDriveRoot(const QString &path)
{
    return path.size() >= 2 && path[1] == u':'
        && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// Length of the root: "D:\" (3), "D:" (2), "\\server\share" (up to the end of the share),
// a single leading separator (1), or 0 for a relative path.
qsizetype rootLength(const QString &path, PathStyle style)
{
    if (style == PathStyle::Posix)
        return path.startsWith(u'/') ? 1 : 0;
    if (isDriveRoot(path))
        return path.size() >= 3 && isSeparator(path[2], style) ? 3 : 2;
    if (path.size() >= 2 && isSeparator(path[0], style) && isSeparator(path[1], style)) {
        qsizetype i = 2;
        for (int part = 0; part < 2; ++part) {
            while (i < path.size() && !isSeparator(path[i], style))
                ++i;
            if (part == 0 && i < path.size())
                ++i;
        }
        return i;
    }
    return !path.isEmpty() && isSeparator(path[0], style) ? 1 : 0;
}

const QRegularExpression &variablesPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}]+)\\}"));
    return pattern;
}

const QRegularExpression &reservedPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(?:\\.|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// What Windows refuses in a folder or file name; outputs of the Windows style stay portable.
bool isBadWindowsPiece(const QString &piece)
{
    if (piece.isEmpty() || piece == u"." || piece == u"..")
        return true;
    if (piece.endsWith(u' ') || piece.endsWith(u'.'))
        return true;
    for (QChar c : piece) {
        if (c.unicode() < 32)
            return true;
        switch (c.unicode()) {
        case u'"':
        case u'<':
        case u'>':
        case u'|':
        case u':':
        case u'*':
        case u'?':
        case u'\\':
        case u'/':
            return true;
        default:
            break;
        }
    }
    return reservedPattern().match(piece).hasMatch();
}

// What a Linux file system refuses: a user's "Meeting 10:30.mp4" is a valid name there.
constexpr qsizetype PosixPieceBytes = 255;
constexpr qsizetype PosixPathBytes = 4095;

bool isBadPosixPiece(const QString &piece)
{
    return piece.isEmpty() || piece == u"." || piece == u".." || piece.contains(QChar(0))
        || piece.toUtf8().size() > PosixPieceBytes;
}

bool isBadPiece(const QString &piece, PathStyle style)
{
    return style == PathStyle::Windows ? isBadWindowsPiece(piece) : isBadPosixPiece(piece);
}

[[noreturn]] void failTemplate(const QString &message)
{
    throw TukError::invalidOperation(message);
}

QString codecLabel(const EncodeOptions &options, const QString &encoder)
{
    if (options.Video) {
        if (options.Codec == VideoCodec::H265)
            return QStringLiteral("h265");
        const bool software = encoder.isEmpty() ? options.Engine == Engine::Cpu
                                                : encoder == QLatin1String("libx264");
        return software ? QStringLiteral("x264") : QStringLiteral("h264");
    }
    if (options.AudioMode == AudioMode::Copy)
        return QStringLiteral("copy");
    return options.IsMp3() ? QStringLiteral("mp3") : QStringLiteral("aac");
}

// The name without the extension: text up to the last dot of the last component.
QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

struct Variable
{
    const char16_t *name;
    QString value;
};

// The variables the source's path, the settings and the moment decide: known before any probe.
QList<Variable> PathOnlyVariables(const QString &sourcePath, const PathVariables &variables,
                                  const QDateTime &instant, PathStyle style)
{
    const QLocale c = QLocale::c();
    return {
        {u"Source", FolderOf(sourcePath, style)},
        {u"name", baseName(FileNameOf(sourcePath, style))},
        {u"date", c.toString(instant, QStringLiteral("yyyy-MM-dd"))},
        {u"time", c.toString(instant, QStringLiteral("HH-mm-ss"))},
        {u"md", c.toString(instant, QStringLiteral("MMdd"))},
        {u"user_docment", variables.Documents},
        {u"user_video", variables.Videos},
        {u"default1", variables.DefaultPath1},
        {u"default2", variables.DefaultPath2},
        {u"custom1", variables.Custom1},
        {u"custom2", variables.Custom2},
        {u"custom3", variables.Custom3},
    };
}

// The components of the path made absolute, "." and empty ones left out; ".." is kept, because
// what it leads to depends on the links before it.
QStringList posixComponents(const QString &path)
{
    const QString absolute = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    QStringList components = absolute.split(u'/', Qt::SkipEmptyParts);
    components.removeAll(QStringLiteral("."));
    return components;
}

QString posixChild(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString posixParent(const QString &path)
{
    const qsizetype last = path.lastIndexOf(u'/');
    return last <= 0 ? QStringLiteral("/") : path.left(last);
}

// ".." after a link to a folder leads to the parent of the folder the link reaches, not back to
// the folder holding the link: the link is followed first, as the system does. Other links stay
// as written, so the path still reads as the user gave it.
QString posixFullPath(const QString &path)
{
    QString partial = QStringLiteral("/");
    for (const QString &component : posixComponents(path)) {
        if (component != u"..") {
            partial = posixChild(partial, component);
            continue;
        }
        if (PathLinks::KindOf(partial) == PathLinks::EntryKind::Link) {
            if (const auto target = PathLinks::FinalTarget(partial))
                partial = *target;
        }
        partial = posixParent(partial);
    }
    return partial;
}

} // namespace

PathStyle NativeStyle()
{
    return QDir::separator() == u'\\' ? PathStyle::Windows : PathStyle::Posix;
}

QStringList Choices(PathStyle style)
{
    static const char16_t *const templates[] = {
        u"{Source}/{name}*{ec}.{f}",       u"{Source}/{md}{name}*{ec}.{f}",
        u"{user_docment}/{name}*{ec}.{f}", u"{default1}/{name}*{ec}.{f}",
        u"{default2}/{name}*{ec}.{f}",     u"{custom1}/{name}.{f}",
        u"{custom2}/{name}*{ec}.{f}",
    };
    QStringList result;
    for (const char16_t *text : templates)
        result << NormalizeForDisplay(QString::fromUtf16(text), style);
    return result;
}

QString NormalizeForDisplay(const QString &pathTemplate, PathStyle style)
{
    QString result = pathTemplate;
    if (style == PathStyle::Windows)
        result.replace(u'/', u'\\');
    else
        result.replace(u'\\', u'/');
    return result;
}

bool IsFullyQualified(const QString &path, PathStyle style)
{
    if (style == PathStyle::Posix)
        return path.startsWith(u'/');
    if (isDriveRoot(path))
        return path.size() >= 3 && isSeparator(path[2], style);
    return path.size() >= 2 && isSeparator(path[0], style) && isSeparator(path[1], style);
}

QString FolderOf(const QString &path, PathStyle style)
{
    const qsizetype root = rootLength(path, style);
    const qsizetype last = lastSeparator(path, style);
    if (last < 0)
        return path.left(root);
    if (last < root)
        return path.left(root);
    return path.left(last);
}

QString FileNameOf(const QString &path, PathStyle style)
{
    const qsizetype last = lastSeparator(path, style);
    const qsizetype start = std::max(last + 1, rootLength(path, style));
    return path.mid(start);
}

QString InsertBeforeExtension(const QString &path, const QString &suffix, PathStyle style)
{
    const qsizetype nameStart = lastSeparator(path, style) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        return path + suffix;
    return path.left(dot) + suffix + path.mid(dot);
}

QString FullPath(const QString &path, PathStyle style)
{
    if (style == PathStyle::Posix)
        return posixFullPath(path);
    QString unified = path;
    unified.replace(u'/', u'\\');
    const qsizetype root = rootLength(unified, style);
    QString head = unified.left(root);
    if (head.size() == 2 && isDriveRoot(head) && root < unified.size())
        head += u'\\';
    QStringList pieces;
    for (const QString &piece : unified.mid(root).split(u'\\', Qt::SkipEmptyParts)) {
        if (piece == u".")
            continue;
        if (piece == u"..") {
            if (!pieces.isEmpty())
                pieces.removeLast();
            continue;
        }
        pieces << piece;
    }
    if (head.startsWith(u"\\\\") && !pieces.isEmpty())
        head += u'\\';
    return head + pieces.join(u'\\');
}

QString Expand(const MediaInfo &source, const EncodeOptions &options,
               const PathVariables &variables, const QDateTime &instant, const QString &encoder,
               PathStyle style)
{
    // 1. The variable table; the frame size is checked even when {height} is not used.
    QString height;
    if (options.Video)
        height = QString::number(Dimensions(source, options, true).Height);
    QList<Variable> table = PathOnlyVariables(source.Path, variables, instant, style);
    table.append(
        {{u"ec", codecLabel(options, encoder)}, {u"f", options.Extension()}, {u"height", height}});

    // 2. The display marker of a mixed selection is never a template.
    QString text = options.OutputTemplate.trimmed();
    if (text == MultiplePathsMarker)
        failTemplate(QCoreApplication::translate("PathTemplates",
                                                 "{多个路径}仅用于界面显示，请填写实际路径模板。"));
    // A Posix name may legally hold a backslash, so only the template's own text has its
    // backslashes read as separators; one coming from a variable stays part of its name.
    if (style == PathStyle::Posix)
        text.replace(u'\\', u'/');

    // 3. ".{f}" and "{f}" mean the same.
    text.replace(QStringLiteral(".{f}"), QStringLiteral("{f}"));

    // 4. Variables, replaced once each; values are not scanned again. The text between the
    // variables is what step 6 looks at: a file named "a{b}c" is no template syntax.
    QString expanded;
    QString literal;
    qsizetype copied = 0;
    auto matches = variablesPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString name = match.captured(1);
        const Variable *found = nullptr;
        for (const Variable &variable : table) {
            if (name == QStringView(variable.name)) {
                found = &variable;
                break;
            }
        }
        if (!found)
            failTemplate(QCoreApplication::translate("PathTemplates", "未知变量：")
                         + match.captured(0));
        if (found->value.isEmpty() && name != u"height")
            failTemplate(QCoreApplication::translate("PathTemplates", "变量未设置：")
                         + match.captured(0));
        const QStringView between = QStringView(text).mid(copied, match.capturedStart(0) - copied);
        expanded += between;
        literal += between;
        expanded += found->value;
        copied = match.capturedEnd(0);
    }
    expanded += QStringView(text).mid(copied);
    literal += QStringView(text).mid(copied);

    // 5. "*" stands for "_"; separators in the style's form.
    expanded.replace(u'*', u'_');
    if (style == PathStyle::Windows)
        expanded.replace(u'/', u'\\');

    // 6. Anything brace-like left is a nested, empty or unclosed variable.
    if (literal.contains(u'{') || literal.contains(u'}'))
        failTemplate(QCoreApplication::translate("PathTemplates", "不支持嵌套或未闭合变量。"));

    // 7.
    if (!IsFullyQualified(expanded, style))
        failTemplate(QCoreApplication::translate("PathTemplates", "输出路径必须是绝对路径。"));

    // 8. A replacing task keeps the source's own file name.
    if (options.ReplaceSource)
        expanded
            = expanded.left(lastSeparator(expanded, style) + 1) + FileNameOf(source.Path, style);

    // 9.
    const QString extension = OutputExtension(source, options);
    if (ExtensionOf(expanded).compare(extension, Qt::CaseInsensitive) != 0)
        failTemplate(QCoreApplication::translate("PathTemplates", "后缀应为") + extension
                     + QCoreApplication::translate("PathTemplates", "，请使用{f}。"));

    // 10. Every piece after the root must be usable as a folder or file name. Repeated
    // separators (a source at a drive root followed by "/" in the template) are collapsed.
    const QChar separator = separatorOf(style);
    const qsizetype root = rootLength(expanded, style);
    QString head = expanded.left(root);
    QStringList pieces;
    if (style == PathStyle::Windows && head.startsWith(u"\\\\")) {
        // The server and share of a network path are pieces too.
        pieces = head.mid(2).split(u'\\');
        if (pieces.size() < 2)
            pieces << QString();
        head = QStringLiteral("\\\\");
    }
    const qsizetype serverPieces = pieces.size();
    const QStringList rest = expanded.mid(root).split(separator, Qt::SkipEmptyParts);
    pieces << rest;
    if (rest.isEmpty() || expanded.endsWith(separator))
        pieces << QString();
    for (const QString &piece : pieces) {
        // A name too long for the file system is a valid name otherwise: say which limit it hits.
        if (style == PathStyle::Posix && piece.toUtf8().size() > PosixPieceBytes)
            failTemplate(QCoreApplication::translate(
                             "PathTemplates", "路径中的名称超过%1字节，请缩短模板或源文件名：")
                             .arg(PosixPieceBytes)
                         + piece);
        if (isBadPiece(piece, style))
            failTemplate(QCoreApplication::translate("PathTemplates", "路径包含非法目录或文件名：")
                         + piece);
    }
    QString normalized = head;
    if (serverPieces > 0)
        normalized += pieces.mid(0, serverPieces).join(separator) + separator;
    else if (!normalized.endsWith(separator))
        normalized += separator;
    normalized += rest.join(separator);

    // 11. Windows counts characters, Linux counts the bytes of the encoded name.
    if (style == PathStyle::Windows && normalized.size() > 240)
        failTemplate(
            QCoreApplication::translate("PathTemplates", "输出路径超过240字符，请缩短模板。"));
    if (style == PathStyle::Posix && normalized.toUtf8().size() > PosixPathBytes)
        failTemplate(
            QCoreApplication::translate("PathTemplates", "输出路径超过%1字节，请缩短模板。")
                .arg(PosixPathBytes));

    // 12.
    return normalized;
}

std::optional<OutputPlace> PossibleOutputPlace(const QString &sourcePath,
                                               const QString &pathTemplate,
                                               const PathVariables &variables,
                                               const QDateTime &instant, PathStyle style)
{
    // The same steps as Expand, with the variables the probe decides left open.
    const QList<Variable> table = PathOnlyVariables(sourcePath, variables, instant, style);
    QString text = pathTemplate.trimmed();
    if (text == MultiplePathsMarker)
        return std::nullopt;
    if (style == PathStyle::Posix)
        text.replace(u'\\', u'/');
    text.replace(QStringLiteral(".{f}"), QStringLiteral("{f}"));

    // Literal pieces, each followed by whether an open variable comes after it.
    struct Piece
    {
        QString Text;
        bool OpenAfter = false;
    };
    QList<Piece> pieces {Piece {}};
    QString literal;
    const auto addText = [&pieces, style](QString value) {
        value.replace(u'*', u'_');
        if (style == PathStyle::Windows)
            value.replace(u'/', u'\\');
        pieces.last().Text += value;
    };
    qsizetype copied = 0;
    auto matches = variablesPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString name = match.captured(1);
        const QString between = text.mid(copied, match.capturedStart(0) - copied);
        literal += between;
        addText(between);
        copied = match.capturedEnd(0);
        if (name == u"ec" || name == u"f" || name == u"height") {
            pieces.last().OpenAfter = true;
            pieces.append(Piece {});
            continue;
        }
        const Variable *found = nullptr;
        for (const Variable &variable : table)
            if (name == QStringView(variable.name))
                found = &variable;
        if (!found || found->value.isEmpty())
            return std::nullopt;
        addText(found->value);
    }
    literal += text.mid(copied);
    addText(text.mid(copied));
    if (literal.contains(u'{') || literal.contains(u'}'))
        return std::nullopt;

    // The folder ends at the last separator; an open variable before it leaves it unknown.
    qsizetype last = -1;
    qsizetype at = -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const qsizetype separator = lastSeparator(pieces.at(i).Text, style);
        if (separator >= 0) {
            last = i;
            at = separator;
        }
    }
    if (last < 0)
        return std::nullopt;
    for (qsizetype i = 0; i < last; ++i)
        if (pieces.at(i).OpenAfter)
            return std::nullopt;
    OutputPlace place;
    for (qsizetype i = 0; i < last; ++i)
        place.Folder += pieces.at(i).Text;
    place.Folder += pieces.at(last).Text.left(at);
    if (!IsFullyQualified(place.Folder + separatorOf(style), style))
        return std::nullopt;
    if (place.Folder.isEmpty())
        place.Folder = separatorOf(style);

    OutputPlace::NameShape shape;
    bool open = false;
    for (qsizetype i = last; i < pieces.size(); ++i) {
        const QString piece = i == last ? pieces.at(i).Text.mid(at + 1) : pieces.at(i).Text;
        if (!open)
            shape.Prefix += piece;
        shape.Pattern += QRegularExpression::escape(piece);
        if (pieces.at(i).OpenAfter) {
            open = true;
            shape.Pattern += style == PathStyle::Windows ? QStringLiteral("[^\\\\/]*")
                                                         : QStringLiteral("[^/]*");
        }
    }
    shape.Pattern = QRegularExpression::anchoredPattern(shape.Pattern);
    place.Names << shape;
    // A replacing task keeps the source's own name.
    const QString own = FileNameOf(sourcePath, style);
    place.Names << OutputPlace::NameShape {
        own, QRegularExpression::anchoredPattern(QRegularExpression::escape(own))};
    return place;
}

bool IsCommonReplacementContainer(const QString &path)
{
    const QString extension = ExtensionOf(path).toLower();
    return extension == u".mp4" || extension == u".mov" || extension == u".mkv";
}

QString Canonical(const QString &path)
{
    QString partial = QStringLiteral("/");
    for (const QString &component : posixComponents(path)) {
        // Every link before it is resolved, so the parent by name is the one the system takes.
        if (component == u"..") {
            partial = posixParent(partial);
            continue;
        }
        partial = posixChild(partial, component);
        if (PathLinks::KindOf(partial) != PathLinks::EntryKind::Link)
            continue;
        const auto target = PathLinks::FinalTarget(partial);
        if (!target)
            throw TukError::io(QCoreApplication::translate("PathTemplates", "无法解析路径链接。"));
        partial = *target;
    }
    return partial;
}

void ProtectSources(const QString &outputPath, const QStringList &sourcePaths)
{
    const QString output = Canonical(outputPath);
    // A folder bind-mounted elsewhere reaches a source by a path no link resolution gives back;
    // only who an existing target is tells.
    const QString existing = FileIdentity::DeviceAndInode(outputPath);
    for (const QString &sourcePath : sourcePaths) {
        if (Canonical(sourcePath).compare(output, Qt::CaseInsensitive) == 0
            || (!existing.isEmpty() && FileIdentity::DeviceAndInode(sourcePath) == existing))
            throw TukError::io(
                QCoreApplication::translate("PathTemplates", "输出路径指向源文件，禁止覆盖：")
                + outputPath);
    }
    if (PathLinks::FileExists(outputPath) && FileIdentity::LinkCount(outputPath) >= 2)
        throw TukError::io(
            QCoreApplication::translate("PathTemplates", "目标文件有硬链接，为保护素材禁止覆盖。"));
}

QString Unique(const QString &path, const ClaimedOutputs &claimed)
{
    const auto isFree = [&claimed](const QString &candidate) {
        return !PathLinks::EntryExists(candidate) && !claimed.Contains(Canonical(candidate));
    };
    if (isFree(path))
        return path;
    const PathStyle style = NativeStyle();
    const qsizetype nameStart = lastSeparator(path, style) + 1;
    const QString fileName = path.mid(nameStart);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = path.left(nameStart) + (dot < 0 ? fileName : fileName.left(dot));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    for (quint64 i = 1;; ++i) {
        const QString candidate
            = stem + QStringLiteral(" (") + QString::number(i) + QStringLiteral(")") + extension;
        if (isFree(candidate))
            return candidate;
    }
}

} // namespace tuk::PathTemplates
