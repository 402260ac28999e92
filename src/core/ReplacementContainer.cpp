// The containers, named by extension, that cannot hold every stream a replacing encode writes.
// Only ffmpeg's stricter muxers are listed; a copied audio track is never refused, because the
// source's own container already held it.
#include "core/ReplacementContainer.h"

#include "core/OutputShape.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace tuk::EncoderService {

namespace {

// One row per listed extension, in lowercase; each flag says whether that muxer takes that stream.
struct ContainerRule
{
    const char16_t *extension;
    bool h264;
    bool h265;
    bool aac;
    bool mp3;
};

// What each muxer accepts of the encodes TukPress writes (H.264, H.265, AAC, MP3).
constexpr std::array<ContainerRule, 22> rules {{
    {u".mp3", false, false, false, true},  {u".flac", false, false, false, false},
    {u".wav", false, false, true, true},   {u".ogg", false, false, false, false},
    {u".oga", false, false, false, false}, {u".opus", false, false, false, false},
    {u".ogv", false, false, false, false}, {u".webm", false, false, false, false},
    {u".aac", false, false, true, false},  {u".adts", false, false, true, false},
    {u".m4a", true, false, true, false},   {u".m4v", true, false, true, false},
    {u".3gp", true, false, true, false},   {u".3g2", true, false, true, false},
    {u".flv", true, false, true, true},    {u".wma", true, false, true, true},
    {u".wmv", true, false, true, true},    {u".asf", true, false, true, true},
    {u".mpg", true, true, false, true},    {u".mpeg", true, true, false, true},
    {u".vob", true, true, false, true},    {u".mxf", true, false, true, true},
}};

// Translated under the same "EncoderService" context the nouns below are marked with, so a noun
// kept untranslated by QT_TRANSLATE_NOOP is translated here when the message is built.
QString translated(const char *text)
{
    return QCoreApplication::translate("EncoderService", text);
}

} // namespace

QString ReplacementContainerRefusal(const MediaInfo &source, const EncodeOptions &options)
{
    // A task that does not replace its source is never refused by this check.
    if (!options.ReplaceSource)
        return {};
    // Lowered so that "Clip.MPG" matches the ".mpg" row.
    const QString extension = PathTemplates::ExtensionOf(source.Path).toLower();
    const auto rule = std::find_if(rules.cbegin(), rules.cend(), [&](const ContainerRule &r) {
        return extension == QStringView(r.extension);
    });
    // An extension with no row is never refused.
    if (rule == rules.cend())
        return {};
    const char *refused = nullptr;
    // Video is checked first, so when both streams would be refused only the video is named. For
    // example, an ".aac" source encoded with video gets "H.264视频", because that row's h264 flag is
    // false. Any audio that is not MP3 is checked against the aac flag.
    if (options.Video && !(options.IsHevc() ? rule->h265 : rule->h264))
        refused = options.IsHevc() ? QT_TRANSLATE_NOOP("EncoderService", "H.265视频")
                                   : QT_TRANSLATE_NOOP("EncoderService", "H.264视频");
    else if (options.Audio && options.AudioMode != AudioMode::Copy
             && !(options.IsMp3() ? rule->mp3 : rule->aac))
        refused = options.IsMp3() ? QT_TRANSLATE_NOOP("EncoderService", "MP3音频")
                                  : QT_TRANSLATE_NOOP("EncoderService", "AAC音频");
    if (!refused)
        return {};
    // The extension is shown as the source path spells it, not lowered, so the user sees their own
    // file's name.
    return translated(QT_TRANSLATE_NOOP("EncoderService",
                                        "替换原文件会保留扩展名%1，但该封装无法容纳%2。"
                                        "请选择该封装支持的编码，或关闭替换原文件。"))
        .arg(PathTemplates::ExtensionOf(source.Path), translated(refused));
}

} // namespace tuk::EncoderService
