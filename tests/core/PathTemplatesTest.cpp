// Template expansion in both path styles: results, every failure message, and the order in
// which the steps fail.
#include "core/PathTemplates.h"

#include "platform/TukError.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

// Builds a source that has video and one audio stream. Tests pass a width of 0 to get an invalid
// frame size, and audio-only options to show that the frame size then plays no part.
MediaInfo video(const QString &path, int width = 1920, int height = 1080)
{
    MediaInfo info;
    info.Path = path;
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = width;
    info.Height = height;
    info.Duration = 10;
    return info;
}

// The preset is applied first and the template set afterwards, so Expand sees the test's template
// whatever ApplyPreset writes. ArchiveStandard gives ".mp4" and ArchiveHigh gives ".mkv" in the
// cases below.
EncodeOptions options(const QString &pathTemplate, Preset preset = Preset::ArchiveStandard)
{
    EncodeOptions o;
    o.ApplyPreset(preset);
    o.OutputTemplate = pathTemplate;
    return o;
}

// With Video off, {ec} and {f} follow the audio mode rather than the codec: Mp3128 gives "mp3" and
// ".mp3", Aac320 gives "aac" and ".m4a", Copy gives "copy" and ".mka". {height} expands to
// nothing.
EncodeOptions audioOnly(const QString &pathTemplate, AudioMode mode)
{
    EncodeOptions o = options(pathTemplate);
    o.Video = false;
    o.AudioMode = mode;
    return o;
}

// A fixed moment, so {date}, {time} and {md} expand to stable text, as the "time variables" case
// expects.
const QDateTime Instant(QDate(2026, 3, 7), QTime(14, 5, 9));

// Fixed folder values for each style. Custom1 is left empty, which the failure cases rely on for
// the unset-variable message. Custom3 carries a leading and a trailing space, which the "custom
// fragment" case expects to survive expansion.
PathVariables variables(PathStyle style)
{
    PathVariables v;
    if (style == PathStyle::Windows) {
        v.Documents = QStringLiteral("C:\\Users\\u\\Documents");
        v.Videos = QStringLiteral("C:\\Users\\u\\Videos");
        v.DefaultPath1 = QStringLiteral("C:\\Users\\u\\Documents\\视频");
        v.DefaultPath2 = QStringLiteral("D:\\Tuk视频压缩输出");
        v.Custom2 = QStringLiteral("E:\\keep");
        v.Custom3 = QStringLiteral(" 片段 ");
    } else {
        v.Documents = QStringLiteral("/home/u/Documents");
        v.Videos = QStringLiteral("/home/u/Videos");
        v.DefaultPath1 = QStringLiteral("/home/u/Documents/视频");
        v.DefaultPath2 = QStringLiteral("/home/u/Videos/Tuk视频压缩输出");
        v.Custom2 = QStringLiteral("/mnt/keep");
        v.Custom3 = QStringLiteral(" 片段 ");
    }
    return v;
}

// The expanded path, or the failure message prefixed with "!".
QString expand(const MediaInfo &source, const EncodeOptions &o, PathStyle style,
               const QString &encoder = {}, const PathVariables *vars = nullptr)
{
    // Passing vars replaces the per-style defaults; BuiltInTemplatesInOrder uses it to set
    // Custom1. Only TukError is caught, so any other exception escapes and fails the test.
    try {
        return PathTemplates::Expand(source, o, vars ? *vars : variables(style), Instant, encoder,
                                     style);
    } catch (const TukError &error) {
        // Every expected failure must be of kind InvalidOperation. Another kind fails here, but
        // the message is still returned so the caller's comparison also reports it.
        EXPECT_EQ(error.kind(), TukError::Kind::InvalidOperation) << error.what();
        return u'!' + error.message();
    }
}

// One case in both styles: the Windows form verbatim and its Posix equivalent.
struct Case
{
    const char *what;
    const char16_t *windowsSource;
    const char16_t *windowsTemplate;
    const char16_t *windowsExpected;
    const char16_t *posixSource;
    const char16_t *posixTemplate;
    const char16_t *posixExpected;
    // Defaults to ArchiveStandard, so every case expects ".mp4" unless it names ArchiveHigh.
    Preset preset = Preset::ArchiveStandard;
};

} // namespace

TEST(PathTemplatesExpand, VideoTemplatesInBothStyles)
{
    // Trace of the first case: the source D:\clips\a.mov gives {Source} D:\clips and {name} "a";
    // "*" becomes "_"; with no encoder {ec} is "h265"; {f} is "mp4". The result is
    // D:\clips\a_h265.mp4. "{name}{f}" and "{name}.{f}" both give a single dot. Either separator
    // in the template comes out as the style's own separator. White space around the template is
    // dropped.
    const Case cases[] = {
        {"built-in default", u"D:\\clips\\a.mov", u"{Source}/{name}*{ec}.{f}",
         u"D:\\clips\\a_h265.mp4", u"/clips/a.mov", u"{Source}/{name}*{ec}.{f}",
         u"/clips/a_h265.mp4"},
        {"archive high is mkv", u"D:\\clips\\a.mov", u"{Source}/{name}*{ec}.{f}",
         u"D:\\clips\\a_h265.mkv", u"/clips/a.mov", u"{Source}/{name}*{ec}.{f}",
         u"/clips/a_h265.mkv", Preset::ArchiveHigh},
        {"{name}.{f}", u"D:\\clips\\a.mov", u"D:\\out\\{name}.{f}", u"D:\\out\\a.mp4",
         u"/clips/a.mov", u"/out/{name}.{f}", u"/out/a.mp4"},
        {"{name}{f}", u"D:\\clips\\a.mov", u"D:\\out\\{name}{f}", u"D:\\out\\a.mp4",
         u"/clips/a.mov", u"/out/{name}{f}", u"/out/a.mp4"},
        {"either separator", u"D:\\clips\\a.mov", u"D:/out\\sub/{name}{f}", u"D:\\out\\sub\\a.mp4",
         u"/clips/a.mov", u"/out\\sub/{name}{f}", u"/out/sub/a.mp4"},
        {"name up to the last dot", u"D:\\c\\my.clip.v2.mov", u"{Source}/{name}{f}",
         u"D:\\c\\my.clip.v2.mp4", u"/c/my.clip.v2.mov", u"{Source}/{name}{f}",
         u"/c/my.clip.v2.mp4"},
        {"time variables", u"D:\\c\\a.mov", u"D:\\o\\{date}_{time}_{md}{name}{f}",
         u"D:\\o\\2026-03-07_14-05-09_0307a.mp4", u"/c/a.mov", u"/o/{date}_{time}_{md}{name}{f}",
         u"/o/2026-03-07_14-05-09_0307a.mp4"},
        {"second built-in", u"D:\\c\\a.mov", u"{Source}/{md}{name}*{ec}.{f}",
         u"D:\\c\\0307a_h265.mp4", u"/c/a.mov", u"{Source}/{md}{name}*{ec}.{f}",
         u"/c/0307a_h265.mp4"},
        {"known folders and settings", u"D:\\c\\a.mov", u"{user_docment}/{name}_{height}.{f}",
         u"C:\\Users\\u\\Documents\\a_1080.mp4", u"/c/a.mov", u"{user_docment}/{name}_{height}.{f}",
         u"/home/u/Documents/a_1080.mp4"},
        {"videos folder", u"D:\\c\\a.mov", u"{user_video}/{name}{f}",
         u"C:\\Users\\u\\Videos\\a.mp4", u"/c/a.mov", u"{user_video}/{name}{f}",
         u"/home/u/Videos/a.mp4"},
        {"default2", u"D:\\c\\a.mov", u"{default2}/{name}*{ec}.{f}",
         u"D:\\Tuk视频压缩输出\\a_h265.mp4", u"/c/a.mov", u"{default2}/{name}*{ec}.{f}",
         u"/home/u/Videos/Tuk视频压缩输出/a_h265.mp4"},
        {"custom fragment keeps its spaces", u"D:\\c\\a.mov", u"D:\\o\\{custom3}{name}{f}",
         u"D:\\o\\ 片段 a.mp4", u"/c/a.mov", u"/o/{custom3}{name}{f}", u"/o/ 片段 a.mp4"},
        {"outer white space ignored, inner kept", u"D:\\c\\a.mov", u"  D:\\my out\\{name}{f} \t",
         u"D:\\my out\\a.mp4", u"/c/a.mov", u"  /my out/{name}{f} \t", u"/my out/a.mp4"},
        {"source at a root", u"D:\\a.mov", u"{Source}/{name}*{ec}.{f}", u"D:\\a_h265.mp4",
         u"/a.mov", u"{Source}/{name}*{ec}.{f}", u"/a_h265.mp4"},
        {"network share", u"\\\\srv\\share\\v\\a.mov", u"{Source}/{name}{f}",
         u"\\\\srv\\share\\v\\a.mp4", u"/srv/share/v/a.mov", u"{Source}/{name}{f}",
         u"/srv/share/v/a.mp4"},
        {"share root", u"\\\\srv\\share\\a.mov", u"{Source}/{name}{f}", u"\\\\srv\\share\\a.mp4",
         u"/srv/a.mov", u"{Source}/{name}{f}", u"/srv/a.mp4"},
        {"CONSOLE and COM0 are not reserved", u"D:\\c\\a.mov", u"D:\\CONSOLE\\COM0{f}",
         u"D:\\CONSOLE\\COM0.mp4", u"/c/a.mov", u"/CONSOLE/COM0{f}", u"/CONSOLE/COM0.mp4"},
    };
    // Each case runs once per style. The failure output names the case and the style.
    for (const Case &c : cases) {
        for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
            const bool windows = style == PathStyle::Windows;
            EncodeOptions o = options(
                QString::fromUtf16(windows ? c.windowsTemplate : c.posixTemplate), c.preset);
            const MediaInfo source
                = video(QString::fromUtf16(windows ? c.windowsSource : c.posixSource));
            // No encoder is passed, so {ec} comes from the codec and engine alone. The default
            // case expects "h265".
            EXPECT_EQ(expand(source, o, style),
                      QString::fromUtf16(windows ? c.windowsExpected : c.posixExpected))
                << c.what << (windows ? " (Windows)" : " (Posix)");
        }
    }
}

// When an encoder name is given, the label follows it and not the engine: libx264 gives "x264"
// even on Gpu, and h264_nvenc or h264_qsv gives "h264" even on Cpu. With no encoder, H264 gives
// "x264" on Cpu and "h264" on Gpu. Every H265 row gives "h265".
TEST(PathTemplatesExpand, CodecLabel)
{
    const struct
    {
        VideoCodec codec;
        Engine engine;
        const char *encoder;
        const char *label;
    } cases[] = {
        {VideoCodec::H265, Engine::Gpu, "", "h265"},
        {VideoCodec::H265, Engine::Cpu, "libx265", "h265"},
        {VideoCodec::H264, Engine::Cpu, "libx264", "x264"},
        {VideoCodec::H264, Engine::Gpu, "libx264", "x264"},
        {VideoCodec::H264, Engine::Gpu, "h264_nvenc", "h264"},
        {VideoCodec::H264, Engine::Cpu, "h264_qsv", "h264"},
        {VideoCodec::H264, Engine::Cpu, "", "x264"},
        {VideoCodec::H264, Engine::Gpu, "", "h264"},
    };
    for (const auto &c : cases) {
        // "{ec}{f}" has no dot between the two variables, yet the result still ends in ".mp4".
        EncodeOptions o = options(QStringLiteral("/o/{ec}{f}"));
        o.Codec = c.codec;
        o.Engine = c.engine;
        EXPECT_EQ(expand(video(QStringLiteral("/c/a.mov")), o, PathStyle::Posix,
                         QString::fromLatin1(c.encoder)),
                  QStringLiteral("/o/%1.mp4").arg(QLatin1String(c.label)))
            << c.encoder;
    }
    const struct
    {
        AudioMode mode;
        const char *expected;
    } audio[] = {
        {AudioMode::Mp3128, "/o/mp3.mp3"},
        {AudioMode::Aac320, "/o/aac.m4a"},
        {AudioMode::Copy, "/o/copy.mka"},
    };
    // With audio-only options, both the label and the extension come from the audio mode.
    for (const auto &c : audio)
        EXPECT_EQ(expand(video(QStringLiteral("/c/a.mov")),
                         audioOnly(QStringLiteral("/o/{ec}{f}"), c.mode), PathStyle::Posix),
                  QLatin1String(c.expected));
}

TEST(PathTemplatesExpand, HeightIsEmptyForAudioOnly)
{
    // {height} is empty without video, so "{name}{height}.{f}" gives "a.m4a" with no leftover
    // characters.
    const MediaInfo source = video(QStringLiteral("D:\\c\\a.mov"));
    EXPECT_EQ(expand(source,
                     audioOnly(QStringLiteral("D:\\o\\{name}{height}.{f}"), AudioMode::Aac192),
                     PathStyle::Windows),
              QStringLiteral("D:\\o\\a.m4a"));
    EncodeOptions small
        = options(QStringLiteral("D:\\o\\{name}_{height}p.{f}"), Preset::ShareSmall);
    // ShareSmall is expected to give 720 for the 1920x1080 source.
    EXPECT_EQ(expand(source, small, PathStyle::Windows), QStringLiteral("D:\\o\\a_720p.mp4"));
    // The height follows a quarter turn: 1080 x 1920 upright, factor 720 / 1920.
    small.Transform = VideoTransform::Clockwise90;
    EXPECT_EQ(expand(source, small, PathStyle::Windows), QStringLiteral("D:\\o\\a_720p.mp4"));
    // With HeightMode off and Size set to 2, the expected 960 is half of the upright height of
    // 1920 after the quarter turn.
    small.HeightMode = false;
    small.Size = 2;
    EXPECT_EQ(expand(source, small, PathStyle::Windows), QStringLiteral("D:\\o\\a_960p.mp4"));
}

// With ReplaceSource the file name is the source's own name and extension. "*{ec}" is dropped, so
// the result is "a.mov", and only the folder part comes from the template. {custom2} supplies that
// folder in both styles.
TEST(PathTemplatesExpand, ReplaceSourceKeepsTheSourceName)
{
    EncodeOptions o = options(QStringLiteral("{custom2}/{name}*{ec}.{f}"));
    o.ReplaceSource = true;
    EXPECT_EQ(expand(video(QStringLiteral("D:\\v\\a.mov")), o, PathStyle::Windows),
              QStringLiteral("E:\\keep\\a.mov"));
    EXPECT_EQ(expand(video(QStringLiteral("/v/a.mov")), o, PathStyle::Posix),
              QStringLiteral("/mnt/keep/a.mov"));
    // The extension check expects the source's own extension.
    o.OutputTemplate = QStringLiteral("D:\\o\\{name}.mp4");
    // The literal ".mp4" in the template is not an error here. The file name still comes out as
    // "a.mov".
    EXPECT_EQ(expand(video(QStringLiteral("D:\\v\\a.mov")), o, PathStyle::Windows),
              QStringLiteral("D:\\o\\a.mov"));
    o.OutputTemplate = QStringLiteral("D:\\o\\{name}.mp4\\x");
    // ".mp4" inside a folder piece stays. The last template piece "x" is replaced entirely by the
    // source file name.
    EXPECT_EQ(expand(video(QStringLiteral("D:\\v\\a.mov")), o, PathStyle::Windows),
              QStringLiteral("D:\\o\\a.mp4\\a.mov"));
}

// Message prefixes are kept in variables so each case appends only the offending variable or
// piece. The options use ArchiveHigh, so the extension-mismatch case expects ".mkv" in its
// message.
TEST(PathTemplatesExpand, FailuresInBothStyles)
{
    const QString unknown = QStringLiteral("!未知变量：");
    const QString unset = QStringLiteral("!变量未设置：");
    const QString nested = QStringLiteral("!不支持嵌套或未闭合变量。");
    const QString relative = QStringLiteral("!输出路径必须是绝对路径。");
    const QString badPiece = QStringLiteral("!路径包含非法目录或文件名：");
    // The cases cover these failures. A template of the display-only placeholder alone gets its
    // own message, even with spaces around it. Variable names are case-sensitive. "D:{name}" and
    // "\{name}" count as relative on Windows, as do "~/" and "./" on Posix. Device names are
    // refused on Windows whatever their case or extension. So are pieces ending in a space or dot,
    // and pieces holding ? : | < > " or a tab; Posix expands all of these.
    const struct
    {
        const char16_t *windowsTemplate;
        const char16_t *posixTemplate;
        QString expected;
        // Selects audioOnly with Aac192 instead of the ArchiveHigh video options.
        bool audioOnly = false;
        // Where only Windows refuses the name: what the Posix form expands to.
        const char16_t *posixAccepted = nullptr;
    } cases[] = {
        {u"{多个路径}", u" {多个路径} ",
         QStringLiteral("!{多个路径}仅用于界面显示，请填写实际路径模板。")},
        {u"D:\\o\\{多个路径}{f}", u"/o/{多个路径}{f}", unknown + QStringLiteral("{多个路径}")},
        {u"{Source}/{Name}{f}", u"{Source}/{Name}{f}", unknown + QStringLiteral("{Name}")},
        {u"{source}/{name}{f}", u"{source}/{name}{f}", unknown + QStringLiteral("{source}")},
        {u"{custom1}/{name}.{f}", u"{custom1}/{name}.{f}", unset + QStringLiteral("{custom1}")},
        // The first unknown variable wins over a later unset one, in template order.
        {u"{custom1}/{bad}{f}", u"{custom1}/{bad}{f}", unset + QStringLiteral("{custom1}")},
        {u"D:\\o\\{name.{f}", u"/o/{name.{f}", nested},
        {u"D:\\o\\{a{height}}{f}", u"/o/{a{height}}{f}", nested, true},
        {u"D:\\o\\{}{name}{f}", u"/o/{}{name}{f}", nested},
        {u"D:\\o\\name}{f}", u"/o/name}{f}", nested},
        {u"{name}.{f}", u"{name}.{f}", relative},
        {u"o\\{name}.{f}", u"o/{name}.{f}", relative},
        {u"D:{name}.{f}", u"~/{name}.{f}", relative},
        {u"\\{name}.{f}", u"./{name}.{f}", relative},
        {u"D:\\o\\{name}.mp4", u"/o/{name}.mp4", QStringLiteral("!后缀应为.mkv，请使用{f}。")},
        {u"D:\\o\\..\\{name}{f}", u"/o/../{name}{f}", badPiece + QStringLiteral("..")},
        {u"D:\\o\\.\\{name}{f}", u"/o/./{name}{f}", badPiece + QStringLiteral(".")},
        {u"D:\\con\\{name}{f}", u"/con/{name}{f}", badPiece + QStringLiteral("con"), false,
         u"/con/a.mkv"},
        {u"D:\\o\\aux.x\\{name}{f}", u"/o/aux.x/{name}{f}", badPiece + QStringLiteral("aux.x"),
         false, u"/o/aux.x/a.mkv"},
        {u"D:\\o\\LPT1.txt\\{name}{f}", u"/o/LPT1.txt/{name}{f}",
         badPiece + QStringLiteral("LPT1.txt"), false, u"/o/LPT1.txt/a.mkv"},
        {u"D:\\o\\Aux{f}", u"/o/Aux{f}", badPiece + QStringLiteral("Aux.mkv"), false,
         u"/o/Aux.mkv"},
        {u"D:\\o\\dir \\{name}{f}", u"/o/dir /{name}{f}", badPiece + QStringLiteral("dir "), false,
         u"/o/dir /a.mkv"},
        {u"D:\\o\\dir.\\{name}{f}", u"/o/dir./{name}{f}", badPiece + QStringLiteral("dir."), false,
         u"/o/dir./a.mkv"},
        {u"D:\\o\\a?b\\{name}{f}", u"/o/a?b/{name}{f}", badPiece + QStringLiteral("a?b"), false,
         u"/o/a?b/a.mkv"},
        {u"D:\\o\\a:b\\{name}{f}", u"/o/a:b/{name}{f}", badPiece + QStringLiteral("a:b"), false,
         u"/o/a:b/a.mkv"},
        {u"D:\\o\\a|b<c>\\{name}{f}", u"/o/a|b<c>/{name}{f}", badPiece + QStringLiteral("a|b<c>"),
         false, u"/o/a|b<c>/a.mkv"},
        {u"D:\\o\\a\"b\\{name}{f}", u"/o/a\"b/{name}{f}", badPiece + QStringLiteral("a\"b"), false,
         u"/o/a\"b/a.mkv"},
        {u"D:\\o\\a\tb\\{name}{f}", u"/o/a\tb/{name}{f}", badPiece + QStringLiteral("a\tb"), false,
         u"/o/a\tb/a.mkv"},
    };
    // Every case runs in both styles, and the source path is chosen to match the style.
    for (const auto &c : cases) {
        for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
            const bool windows = style == PathStyle::Windows;
            const QString text = QString::fromUtf16(windows ? c.windowsTemplate : c.posixTemplate);
            EncodeOptions o = c.audioOnly ? audioOnly(text, AudioMode::Aac192)
                                          : options(text, Preset::ArchiveHigh);
            const MediaInfo source
                = video(windows ? QStringLiteral("D:\\c\\a.mov") : QStringLiteral("/c/a.mov"));
            // For a name only Windows refuses, the Posix run expects the expanded path given in
            // posixAccepted instead of the failure.
            const QString expected
                = !windows && c.posixAccepted ? QString::fromUtf16(c.posixAccepted) : c.expected;
            // The failure output carries the template text and style, so a failing row can be
            // found in the table.
            EXPECT_EQ(expand(source, o, style), expected)
                << text.toStdString() << (windows ? " (Windows)" : " (Posix)");
        }
    }
}

// Text that comes from the source name is not parsed again. A "{name}" spelled inside the file
// name is copied through, and an unmatched "{" in it is not reported as nesting.
TEST(PathTemplatesExpand, BracesInsideANameAreNoTemplateSyntax)
{
    const struct
    {
        const char *what;
        const char16_t *source;
        const char16_t *expected;
    } cases[] = {
        {"braces", u"/c/a{b}c.mov", u"/c/a{b}c_h265.mp4"},
        {"an opening brace alone", u"/c/x{.mov", u"/c/x{_h265.mp4"},
        {"a variable's own spelling", u"/c/{name}.mov", u"/c/{name}_h265.mp4"},
    };
    const EncodeOptions o = options(QStringLiteral("{Source}/{name}*{ec}.{f}"));
    // The libx265 encoder yields the same "h265" label as no encoder does in the Windows call
    // below.
    for (const auto &c : cases)
        EXPECT_EQ(expand(video(QString::fromUtf16(c.source)), o, PathStyle::Posix,
                         QStringLiteral("libx265")),
                  QString::fromUtf16(c.expected))
            << c.what;
    EXPECT_EQ(expand(video(QStringLiteral("D:\\c\\a{b}c.mov")), o, PathStyle::Windows),
              QStringLiteral("D:\\c\\a{b}c_h265.mp4"));
}

// The accepted names hold a colon, quotes, a backslash, a device name and a trailing dot. In a
// Posix source name the backslash stays an ordinary character, although in a template it acts as a
// separator.
TEST(PathTemplatesExpand, PosixRefusesOnlyWhatLinuxRefuses)
{
    const QString badPiece = QStringLiteral("!路径包含非法目录或文件名：");
    const EncodeOptions o = options(QStringLiteral("{Source}/{name}{f}"));
    const auto source = [](const QString &name) {
        return video(QStringLiteral("/c/") + name);
    };
    // Names a Linux user really has.
    const struct
    {
        const char16_t *source;
        const char16_t *expected;
    } accepted[] = {
        {u"Meeting 10:30.mov", u"/c/Meeting 10:30.mp4"},
        {u"say \"hi\".mov", u"/c/say \"hi\".mp4"},
        {u"back\\slash.mov", u"/c/back\\slash.mp4"},
        {u"CON.mov", u"/c/CON.mp4"},
        {u"ends in a dot..mov", u"/c/ends in a dot..mp4"},
    };
    for (const auto &c : accepted)
        EXPECT_EQ(expand(source(QString::fromUtf16(c.source)), o, PathStyle::Posix),
                  QString::fromUtf16(c.expected));
    // A NUL character is the one character no Linux name may hold.
    EXPECT_EQ(expand(source(QStringLiteral("a") + QChar(0) + QStringLiteral("b.mov")), o,
                     PathStyle::Posix),
              badPiece + QStringLiteral("a") + QChar(0) + QStringLiteral("b.mp4"));
    // 255 bytes per piece: 83 three-byte characters, "xy" and ".mp4" fit, one more byte does not.
    const QString fits = QString(83, u'视') + QStringLiteral("xy");
    // The name is 83 × 3 + 2 + 4 = 255 bytes, exactly at the limit. Adding "z" makes 256 and gives
    // the length message instead.
    EXPECT_EQ(expand(source(fits + QStringLiteral(".mov")), o, PathStyle::Posix),
              QStringLiteral("/c/") + fits + QStringLiteral(".mp4"));
    const QString tooLong = QStringLiteral("!路径中的名称超过255字节，请缩短模板或源文件名：");
    EXPECT_EQ(expand(source(fits + QStringLiteral("z.mov")), o, PathStyle::Posix),
              tooLong + fits + QStringLiteral("z.mp4"));
    // A 253-byte source name fits; the codec label pushes its output name past the limit, and
    // that is what the message says, not that the name holds something illegal.
    const QString longName = QString(83, u'长');
    EXPECT_EQ(expand(source(longName + QStringLiteral(".mp4")),
                     options(QStringLiteral("{Source}/{name}*{ec}.{f}")), PathStyle::Posix),
              tooLong + longName + QStringLiteral("_h265.mp4"));
    // Here the long piece is a folder, 90 × 3 = 270 bytes, reached through {Source}. The message
    // names that folder piece, not the file name.
    EXPECT_EQ(expand(source(QString(90, u'长') + QStringLiteral("/a.mov")), o, PathStyle::Posix),
              tooLong + QString(90, u'长'));
}

TEST(PathTemplatesExpand, BadFrameSizeFailsEvenWithoutHeight)
{
    // The template holds an unknown variable, {Nope}, yet the frame-size message is expected. So
    // the frame size is checked before variables are resolved, even though the template never uses
    // {height}.
    const EncodeOptions o = options(QStringLiteral("D:\\o\\{Nope}{f}"));
    // The width is 0 while the height is valid, which is enough to make the frame size invalid.
    EXPECT_EQ(expand(video(QStringLiteral("D:\\c\\a.mov"), 0, 1080), o, PathStyle::Windows),
              QStringLiteral("!视频画面尺寸无效。"));
    // Without video export the frame size plays no part.
    EXPECT_EQ(expand(video(QStringLiteral("D:\\c\\a.mov"), 0, 1080),
                     audioOnly(QStringLiteral("D:\\o\\{name}{f}"), AudioMode::Aac192),
                     PathStyle::Windows),
              QStringLiteral("D:\\o\\a.m4a"));
}

TEST(PathTemplatesExpand, WindowsLengthLimitIs240Characters)
{
    // The limit counts QString characters, which are UTF-16 code units, not bytes.
    const QString root = QStringLiteral("D:\\o\\");
    // root + folder + name + ".mp4" of exactly 240 and 241 characters.
    const QString folder = QString(100, u'n') + u'\\';
    // 240 − 5 ("D:\o\") − 101 (folder plus separator) − 4 (".mp4") = 130 characters. One extra "x"
    // below makes 241.
    const QString name(240 - root.size() - folder.size() - 4, u'n');
    const QString at240 = root + folder + name + QStringLiteral("{f}");
    EXPECT_EQ(
        expand(video(QStringLiteral("D:\\c\\a.mov")), options(at240), PathStyle::Windows).size(),
        240);
    EXPECT_EQ(expand(video(QStringLiteral("D:\\c\\a.mov")),
                     options(root + folder + name + u'x' + QStringLiteral("{f}")),
                     PathStyle::Windows),
              QStringLiteral("!输出路径超过240字符，请缩短模板。"));
}

TEST(PathTemplatesExpand, PosixLengthLimitIs4095Bytes)
{
    // "/o" + 16 folders of "/" + 250 bytes, then "/" + name + ".mp4", up to exactly 4,095 bytes.
    QString folders = QStringLiteral("/o");
    // Each folder piece is 250 ASCII bytes, below the 255-byte piece limit, and uses a different
    // letter. "/o" plus 16 × 251 gives 4,018 bytes.
    for (int i = 0; i < 16; ++i)
        folders += u'/' + QString(250, QChar(u'a' + i));
    // 4,095 − 4,018 − 1 − 4 = 72 ASCII letters for the name. Since they are ASCII, characters
    // equal bytes.
    const qsizetype nameBytes = 4095 - folders.size() - 1 - 4;
    const QString name(nameBytes, u'n');
    const QString at4095 = folders + u'/' + name + QStringLiteral("{f}");
    const QString expanded
        = expand(video(QStringLiteral("/c/a.mov")), options(at4095), PathStyle::Posix);
    EXPECT_EQ(expanded.toUtf8().size(), 4095) << expanded.left(40).toStdString();
    // One two-byte character in place of one ASCII letter makes 4,096 bytes.
    EXPECT_EQ(expand(video(QStringLiteral("/c/a.mov")),
                     options(folders + u'/' + name.chopped(1) + u'é' + QStringLiteral("{f}")),
                     PathStyle::Posix),
              QStringLiteral("!输出路径超过4095字节，请缩短模板。"));
    // 241 characters, far below the Posix limit, pass.
    const QString longer = QStringLiteral("/o/") + QString(200, u'n') + u'/' + QString(40, u'n');
    // This path is longer than the Windows 240-character limit but must still expand under Posix.
    EXPECT_FALSE(expand(video(QStringLiteral("/c/a.mov")), options(longer + QStringLiteral("{f}")),
                        PathStyle::Posix)
                     .startsWith(u'!'));
}

TEST(PathTemplatesChoices, BuiltInTemplatesInOrder)
{
    // Windows choices use backslashes. Only the {custom1} choice omits "*{ec}".
    EXPECT_EQ(PathTemplates::Choices(PathStyle::Windows),
              (QStringList {QStringLiteral("{Source}\\{name}*{ec}.{f}"),
                            QStringLiteral("{Source}\\{md}{name}*{ec}.{f}"),
                            QStringLiteral("{user_docment}\\{name}*{ec}.{f}"),
                            QStringLiteral("{default1}\\{name}*{ec}.{f}"),
                            QStringLiteral("{default2}\\{name}*{ec}.{f}"),
                            QStringLiteral("{custom1}\\{name}.{f}"),
                            QStringLiteral("{custom2}\\{name}*{ec}.{f}")}));
    // For Posix only the count and the first entry are pinned. The loop below checks that the rest
    // expand.
    const QStringList posix = PathTemplates::Choices(PathStyle::Posix);
    ASSERT_EQ(posix.size(), 7);
    EXPECT_EQ(posix[0], QStringLiteral("{Source}/{name}*{ec}.{f}"));
    // Either separator is rewritten to the style's own, and variables are left untouched.
    EXPECT_EQ(
        PathTemplates::NormalizeForDisplay(QStringLiteral("D:/a\\b/{name}"), PathStyle::Windows),
        QStringLiteral("D:\\a\\b\\{name}"));
    EXPECT_EQ(PathTemplates::NormalizeForDisplay(QStringLiteral("/a\\b/{name}"), PathStyle::Posix),
              QStringLiteral("/a/b/{name}"));
    // Every built-in template expands with all variables set.
    PathVariables all = variables(PathStyle::Posix);
    // Custom1 is set because the defaults leave it empty, and {custom1} would then fail with the
    // unset message.
    all.Custom1 = QStringLiteral("/mnt/one");
    // With ArchiveStandard every choice must give an absolute ".mp4" path.
    for (const QString &choice : posix) {
        const QString path = expand(video(QStringLiteral("/c/a.mov")), options(choice),
                                    PathStyle::Posix, {}, &all);
        EXPECT_TRUE(path.startsWith(u'/') && path.endsWith(QStringLiteral(".mp4")))
            << path.toStdString();
    }
}

TEST(PathTemplatesPieces, ContainersAndNames)
{
    // The extension match ignores case and accepts either separator. Mkv and mov count; avi does
    // not.
    EXPECT_TRUE(PathTemplates::IsCommonReplacementContainer(QStringLiteral("/a/b.MKV")));
    EXPECT_TRUE(PathTemplates::IsCommonReplacementContainer(QStringLiteral("D:\\a\\b.mov")));
    EXPECT_FALSE(PathTemplates::IsCommonReplacementContainer(QStringLiteral("/a/b.avi")));
    // Only the last piece's extension counts, so a folder named "a.mp4" does not match.
    EXPECT_FALSE(PathTemplates::IsCommonReplacementContainer(QStringLiteral("/a.mp4/b")));
    EXPECT_EQ(PathTemplates::InsertBeforeExtension(QStringLiteral("D:\\v\\clip_h265.mp4"),
                                                   QStringLiteral(" (试压)"), PathStyle::Windows),
              QStringLiteral("D:\\v\\clip_h265 (试压).mp4"));
    // A dot in a folder is not an extension. With none in the file name, the text goes at the end.
    EXPECT_EQ(PathTemplates::InsertBeforeExtension(QStringLiteral("/v.d/clip"),
                                                   QStringLiteral(" (1)"), PathStyle::Posix),
              QStringLiteral("/v.d/clip (1)"));
    // A drive root keeps its trailing backslash, while a share root is returned without one.
    EXPECT_EQ(PathTemplates::FolderOf(QStringLiteral("D:\\a.mov"), PathStyle::Windows),
              QStringLiteral("D:\\"));
    EXPECT_EQ(PathTemplates::FolderOf(QStringLiteral("\\\\srv\\share\\a.mov"), PathStyle::Windows),
              QStringLiteral("\\\\srv\\share"));
}

TEST(PathTemplatesExpand, KnownFoldersComeFromThePlatform)
{
    // The folders come from the running platform, so the test checks them only for being
    // non-empty.
    const PathVariables known = PathVariables {}.WithKnownFolders();
    ASSERT_FALSE(known.Documents.isEmpty());
    ASSERT_FALSE(known.Videos.isEmpty());
    EncodeOptions o = options(QStringLiteral("{user_video}/{name}{f}"));
    // Expand is called without encoder or style arguments. The expected value is QDir::cleanPath
    // of the joined path, so the result must match Qt's cleaned form with "/" separators.
    EXPECT_EQ(PathTemplates::Expand(video(QStringLiteral("/c/a.mov")), o, known, Instant),
              QDir::cleanPath(known.Videos + QStringLiteral("/a.mp4")));
}
