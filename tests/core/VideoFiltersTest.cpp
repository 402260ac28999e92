// The filter chain text: step order, frame sizes, tone mapping, look-up tables and escaping.
#include "core/VideoFilters.h"

#include "platform/TukError.h"
#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;

using tuk::testing::presetOptions;

namespace {

// HasVideo follows the size, so 0 by 0 gives a source without video while 0 by 96 claims video
// with an empty width.
MediaInfo video(int width, int height)
{
    MediaInfo info;
    info.Path = QStringLiteral("/c/a.mov");
    info.HasVideo = width > 0 || height > 0;
    info.AudioCount = 1;
    info.Width = width;
    info.Height = height;
    info.Duration = 10;
    return info;
}

// A PQ source with unspecified primaries and tv range; the expected chain reads these as bt2020
// and limited.
MediaInfo hdr()
{
    MediaInfo info = video(3840, 2160);
    info.Primaries = QStringLiteral("unspecified");
    info.Transfer = QStringLiteral("smpte2084");
    info.Matrix = QStringLiteral("bt2020nc");
    info.Range = QStringLiteral("tv");
    return info;
}

QString build(const MediaInfo &source, const EncodeOptions &o,
              const std::optional<LutFiles> &luts = std::nullopt)
{
    return VideoFilters::Build(source, o, QStringLiteral("yuv420p"), luts);
}

} // namespace

// In height mode Size is the target height and the width follows the aspect, so 1920x1080 at 720
// gives 1280. After a quarter turn the frame is 1080x1920, so 1080*720/1920 = 405, written as the
// even 404. NoUpscale keeps 1280x720 when 1080 is asked; without it the frame grows to 1920x1080.
// With no known size, height mode assumes 16:9, so 1440 gives 2560. Outside height mode, Size 1
// leaves 3840x2160 unchanged, 3 gives 640x360 and 75 gives 1440x810 from 1920x1080.
TEST(VideoFilters, OrientationAndScaling)
{
    const struct
    {
        int width, height;
        Preset preset;
        bool heightMode;
        int size;
        bool noUpscale;
        VideoTransform transform;
        const char *expected;
    } cases[] = {
        {3840, 2160, Preset::ArchiveStandard, false, 1, true, VideoTransform::None,
         "scale=3840:2160:flags=lanczos,setsar=1,format=yuv420p"},
        {1920, 1080, Preset::ShareSmall, true, 720, true, VideoTransform::None,
         "scale=1280:720:flags=lanczos,setsar=1,format=yuv420p"},
        {1920, 1080, Preset::ShareSmall, true, 720, true, VideoTransform::Clockwise90,
         "transpose=clock,scale=404:720:flags=lanczos,setsar=1,format=yuv420p"},
        {1920, 1080, Preset::ShareSmall, true, 720, true, VideoTransform::CounterClockwise90,
         "transpose=cclock,scale=404:720:flags=lanczos,setsar=1,format=yuv420p"},
        {1280, 720, Preset::ShareLarge, true, 1080, true, VideoTransform::Rotate180,
         "hflip,vflip,scale=1280:720:flags=lanczos,setsar=1,format=yuv420p"},
        {1280, 720, Preset::ShareLarge, true, 1080, false, VideoTransform::MirrorHorizontal,
         "hflip,scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p"},
        {0, 0, Preset::ShareLarge, true, 1080, true, VideoTransform::None,
         "scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p"},
        {0, 0, Preset::ShareLarge, true, 1440, true, VideoTransform::None,
         "scale=2560:1440:flags=lanczos,setsar=1,format=yuv420p"},
        {1920, 1080, Preset::ArchiveStandard, false, 3, true, VideoTransform::None,
         "scale=640:360:flags=lanczos,setsar=1,format=yuv420p"},
        {1920, 1080, Preset::ArchiveStandard, false, 75, true, VideoTransform::None,
         "scale=1440:810:flags=lanczos,setsar=1,format=yuv420p"},
    };
    for (const auto &c : cases) {
        EncodeOptions o = presetOptions(c.preset);
        o.HeightMode = c.heightMode;
        o.Size = c.size;
        o.NoUpscale = c.noUpscale;
        o.Transform = c.transform;
        EXPECT_EQ(build(video(c.width, c.height), o), QLatin1String(c.expected));
    }
    EncodeOptions o = presetOptions(Preset::ArchiveStandard);
    o.Transform = VideoTransform::Clockwise90;
    // With Other off the quarter turn is dropped and only scaling remains.
    o.Other = false;
    EXPECT_EQ(build(video(1920, 1080), o),
              QStringLiteral("scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p"));
    o.Transform = VideoTransform::None;
    o.Other = true;
    EXPECT_EQ(VideoFilters::Build(video(160, 96), o, QStringLiteral("nv12"), std::nullopt),
              QStringLiteral("scale=160:96:flags=lanczos,setsar=1,format=nv12"));
    try {
        // A zero width with HasVideo set fails with the size error instead of building a chain.
        build(video(0, 96), o);
        FAIL() << "a zero width must fail";
    } catch (const TukError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("视频画面尺寸无效。"));
    }
}

// Tone mapping follows scaling. The frame is made linear in 32-bit float RGB, moved to bt709
// primaries and mapped with mobius. It is then converted to bt709 limited range with error
// diffusion dither, and its mastering and light level side data is deleted.
TEST(VideoFilters, ToneMappingBeforeTables)
{
    EncodeOptions o = presetOptions(Preset::ShareLarge);
    o.HdrToSdr = true;
    EXPECT_EQ(
        build(hdr(), o),
        QStringLiteral("scale=1920:1080:flags=lanczos,"
                       "zscale=pin=bt2020:tin=smpte2084:min=bt2020nc:rin=limited:t=linear:npl=100,"
                       "format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=mobius:desat=2,"
                       "zscale=t=bt709:m=bt709:r=limited:dither=error_diffusion,"
                       "sidedata=mode=delete:type=MASTERING_DISPLAY_METADATA,"
                       "sidedata=mode=delete:type=CONTENT_LIGHT_LEVEL,setsar=1,format=yuv420p"));
    // For HLG the missing matrix falls back to bt2020nc and the pc range becomes full.
    MediaInfo hlg = hdr();
    hlg.Primaries = QStringLiteral("bt2020");
    hlg.Transfer = QStringLiteral("arib-std-b67");
    hlg.Matrix = QString();
    hlg.Range = QStringLiteral("pc");
    EXPECT_TRUE(build(hlg, o).contains(
        QStringLiteral("zscale=pin=bt2020:tin=arib-std-b67:min=bt2020nc:rin=full:")));
    // An SDR source, or the switch with Other off, gets no tone mapping.
    EXPECT_FALSE(build(video(1920, 1080), o).contains(u"zscale"));
    o.Other = false;
    EXPECT_FALSE(build(hdr(), o).contains(u"zscale"));
}

TEST(VideoFilters, LookUpTablesWithStrength)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lut1 = dir.filePath(QStringLiteral("one.cube"));
    // The second name holds a comma, brackets, a semicolon and spaces, all of which Escape must
    // handle inside a filter option.
    const QString lut2 = dir.filePath(QStringLiteral("two, [b];c.cube"));
    // Empty files are enough because only the chain text is checked. A file must still exist, or
    // its table is left out, as the gone.cube case below shows.
    for (const QString &file : {lut1, lut2}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const LutFiles luts {lut1, lut2};
    const QString escaped1 = VideoFilters::Escape(lut1);
    const QString escaped2 = VideoFilters::Escape(lut2);
    EXPECT_TRUE(escaped2.endsWith(QStringLiteral("/two\\, \\[b\\]\\;c.cube")))
        << escaped2.toStdString();

    // LUT1 goes in as a single lut3d step. LUT2 at 50 splits the stream, applies the table to one
    // branch and blends the two.
    EncodeOptions o = presetOptions(Preset::ArchiveStandard);
    o.LoadLut1 = true;
    o.LoadLut2 = true;
    o.Lut2Strength = 50;
    const QString scale = QStringLiteral("scale=1920:1080:flags=lanczos,");
    EXPECT_EQ(build(video(1920, 1080), o, luts),
              scale + QStringLiteral("lut3d=file='") + escaped1
                  + QStringLiteral("',split=2[lut2base][lut2src];[lut2src]lut3d=file='") + escaped2
                  + QStringLiteral("'[lut2fx];[lut2base][lut2fx]blend=all_expr='A*0.5+B*0.5',"
                                   "setsar=1,format=yuv420p"));

    // The blend weights the base by 1 - s/100 and the table by s/100, so 33 gives 0.67 and 0.33.
    // Strengths over 100 push the base weight below zero: 150 gives -0.5 and 1.5. Whole numbers
    // print without decimals, as 200 gives -1 and 2.
    const struct
    {
        int strength;
        const char *blend;
    } weights[] = {{150, "A*-0.5+B*1.5"},
                   {33, "A*0.67+B*0.33"},
                   {1, "A*0.99+B*0.01"},
                   {200, "A*-1+B*2"},
                   {90, "A*0.1+B*0.9"}};
    for (const auto &w : weights) {
        o.Lut2Strength = w.strength;
        EXPECT_TRUE(
            build(video(1920, 1080), o, luts)
                .contains(QStringLiteral("blend=all_expr='%1'").arg(QLatin1String(w.blend))))
            << w.strength;
    }

    // Strength 0, a switch off, a missing file, no settings or Other off: no table.
    o.Lut2Strength = 0;
    // At strength 0 the LUT2 branch is left out entirely rather than blended at zero weight.
    EXPECT_FALSE(build(video(1920, 1080), o, luts).contains(u"lut2"));
    o.LoadLut1 = false;
    EXPECT_FALSE(build(video(1920, 1080), o, luts).contains(u"lut3d"));
    o.LoadLut1 = true;
    EXPECT_FALSE(
        build(video(1920, 1080), o, LutFiles {dir.filePath(QStringLiteral("gone.cube")), {}})
            .contains(u"lut3d"));
    EXPECT_FALSE(build(video(1920, 1080), o).contains(u"lut3d"));
    o.Other = false;
    // With Other off the tables are dropped although the files exist, leaving only scaling and the
    // final steps.
    EXPECT_EQ(build(video(1920, 1080), o, luts), scale + QStringLiteral("setsar=1,format=yuv420p"));
}

// A warning is listed for each enabled table whose file does not exist as a file. An empty path,
// no list at all, a folder and a nonexistent path all count as missing. With Other off nothing is
// reported.
TEST(VideoFilters, MissingLutWarnings)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("t.cube"));
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EncodeOptions o;
    o.LoadLut1 = true;
    o.LoadLut2 = true;
    const QString warn1 = QStringLiteral("LUT1文件不存在，已忽略");
    const QString warn2 = QStringLiteral("LUT2文件不存在，已忽略");
    EXPECT_EQ(VideoFilters::MissingLuts(o, LutFiles {}), (QStringList {warn1, warn2}));
    EXPECT_EQ(VideoFilters::MissingLuts(o, std::nullopt), (QStringList {warn1, warn2}));
    EXPECT_EQ(VideoFilters::MissingLuts(o, LutFiles {present, dir.path()}), QStringList {warn2});
    EXPECT_EQ(VideoFilters::MissingLuts(o, LutFiles {QStringLiteral("/no/such.cube"), present}),
              QStringList {warn1});
    o.Other = false;
    EXPECT_TRUE(VideoFilters::MissingLuts(o, LutFiles {}).isEmpty());
}

// For Windows paths, backslashes become forward slashes and the drive colon is escaped. For POSIX
// paths, colons, commas, semicolons and brackets get a backslash, a backslash is doubled, and a
// single quote becomes a longer escaped sequence.
TEST(VideoFilters, EscapeForFilterOptions)
{
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral("D:\\LUTs\\film [v2].cube"), PathStyle::Windows),
              QStringLiteral("D\\:/LUTs/film \\[v2\\].cube"));
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral("/luts/a:b's,c;d.cube"), PathStyle::Posix),
              QStringLiteral("/luts/a\\:b'\\\\\\''s\\,c\\;d.cube"));
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral("/luts/x\\y.cube"), PathStyle::Posix),
              QStringLiteral("/luts/x\\\\y.cube"));
    EXPECT_TRUE(
        VideoFilters::Escape(QStringLiteral("rel/x.cube"), PathStyle::Posix).startsWith(u'/'));
    // White space at either end would be trimmed by the option parser.
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral("/luts/x.cube \t"), PathStyle::Posix),
              QStringLiteral("/luts/x.cube\\ \\\t"));
    // Spaces inside the path stay as they are; only white space at the ends is escaped.
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral("/luts/a b/x y.cube"), PathStyle::Posix),
              QStringLiteral("/luts/a b/x y.cube"));
    EXPECT_EQ(VideoFilters::Escape(QStringLiteral(" x.cube "), PathStyle::Windows),
              QStringLiteral("\\ x.cube\\ "));
}
