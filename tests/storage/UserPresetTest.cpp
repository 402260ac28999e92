// User presets: file names, compact writing, lenient reading, skipped files, and the value
// checks of applying a preset to export options.
#include "StorageTestSupport.h"

#include "platform/TukError.h"
#include "storage/UserPresetOptions.h"
#include "storage/UserPresetStore.h"
#include "support/DeepJson.h"
#include "support/NonRegularFiles.h"
#include "support/RecordHelpers.h"

using namespace tuk;
using namespace tuk::test;

using tuk::testing::dec;

namespace {

// Builds a preset with the given name and its sections set to an empty value rather than left
// unset.
UserPresetFile named(const QString &name)
{
    UserPresetFile preset;
    preset.Name = name;
    preset.Sections = UserPresetSections {};
    return preset;
}

} // namespace

TEST(UserPresetStore, FileNamesFollowTheNameRule)
{
    const auto prefix = [](const QString &name) {
        // Every file name starts with the first 12 hex characters of the name's hash, so names
        // that clean up to the same text still get different files.
        return UsageStore::Hash(name).left(12);
    };
    const QString longName = QString(60, u'长');
    const struct
    {
        QString name;
        QString safe;
    } cases[] = {
        {QStringLiteral("a/b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("..."), QStringLiteral("preset")},
        {QStringLiteral("<>|"), QStringLiteral("___")},
        {QStringLiteral(" ..分享.. "), QStringLiteral("分享")},
        {QStringLiteral(". 分享 ."), QStringLiteral(" 分享 ")},
        {QStringLiteral("a\tb\"c*?\\"), QStringLiteral("a_b_c___")},
        {longName, QString(48, u'长')},
    };
    // Going by these cases: spaces are trimmed from the ends, then dots, so
    // dot-space-text-space-dot keeps its inner spaces. Path, reserved and control characters each
    // become one underscore, an empty result becomes preset, and the cleaned part is cut to 48
    // characters.
    for (const auto &c : cases) {
        EXPECT_EQ(UserPresetStore::FileNameFor(c.name),
                  prefix(c.name) + u'-' + c.safe + QStringLiteral(".json"))
            << c.name.toStdString();
    }
    // Letter case is kept, and the hash prefix differs as well.
    EXPECT_NE(UserPresetStore::FileNameFor(QStringLiteral("Share")),
              UserPresetStore::FileNameFor(QStringLiteral("share")));
}

TEST(UserPresetStore, SavesCompactJsonAndReplacesASameNamedPreset)
{
    QTemporaryDir temp;
    // The preset directory does not exist yet when the store is created.
    UserPresetStore store(temp.filePath(QStringLiteral("presets")));
    EncodeOptions options;
    options.Quality = dec("23.0");
    options.FrameRate = dec("29.970");
    const UserPresetFile captured
        = UserPresetOptions::CapturePreset(QStringLiteral("  a/b:c "), options, true, false, true,
                                           QStringLiteral("{Source}/{name}"), true, false, true);

    // Save trims the name before writing and returns the path it wrote.
    const LoadedUserPreset saved = store.Save(captured);
    EXPECT_EQ(saved.Value.Name, QStringLiteral("a/b:c"));
    EXPECT_EQ(saved.Path,
              store.Directory() + u'/' + UserPresetStore::FileNameFor(QStringLiteral("a/b:c")));
    const QByteArray bytes = readBytes(saved.Path);
    // Pins the compact layout: members in a fixed order, decimals keep their written scale (23.0,
    // 29.970), and a section that was not captured is written as null.
    EXPECT_EQ(
        QString::fromUtf8(bytes),
        QStringLiteral(
            R"({"Schema":1,"Name":"a/b:c","Sections":{"Video":{"Enabled":true,"Profile":"ArchiveStandard",)"
            R"("Engine":"Gpu","Codec":"H264","Quality":23.0,"LastBitrate":10,"LastCrf":25,"CustomBitrate":false,)"
            R"("CustomCrf":false,"HeightMode":false,"Size":1,"FrameRate":29.970,"LastCustomFrameRate":24,)"
            R"("CustomFrameRate":false,"NoUpscale":true,"TargetSsim":0,"LastTargetSsim":0.98,"MinSaving":0},)"
            R"("Audio":null,"Other":{"Enabled":true,"Transform":"None",)"
            R"("LoadLut1":false,"LoadLut2":false,"Lut1Strength":100,"Lut2Strength":100,"HdrToSdr":false,"KeepSubtitles":false},)"
            R"("Path":{"Template":"{Source}/{name}"},"Overwrite":true,"ReplaceSource":false,"CheckFrames":false}})"));

    // The same name maps to the same file, so this save replaces the first one instead of adding
    // another.
    UserPresetFile second = captured;
    second.Sections->Overwrite = false;
    store.Save(second);
    const auto loaded = store.Load();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].Path, saved.Path);
    EXPECT_EQ(loaded[0].Value.Sections->Overwrite, false);
    // identical also compares scale, so the reread value must still read 23.0.
    EXPECT_TRUE(loaded[0].Value.Sections->Video->Quality->identical(dec("23.0")));
    EXPECT_TRUE(
        QDir(store.Directory()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files).isEmpty());

    // A name that is blank after trimming and one of 81 characters are both refused with the same
    // Data error; 80 characters is still accepted.
    for (const QString &bad : {QStringLiteral("   "), QString(81, u'x')}) {
        try {
            store.Save(named(bad));
            ADD_FAILURE() << "saved " << bad.toStdString();
        } catch (const TukError &e) {
            EXPECT_EQ(e.kind(), TukError::Kind::Data);
            EXPECT_EQ(e.message(), QStringLiteral("预设名称长度必须为1～80个字符。"));
        }
    }
    EXPECT_NO_THROW(store.Save(named(QString(80, u'x'))));
}

TEST(UserPresetStore, LoadsLenientlyAndSkipsWhatItCannotUse)
{
    QTemporaryDir temp;
    UserPresetStore store(temp.path());
    const auto put = [&](const char *file, const QByteArray &content) {
        writeBytes(temp.filePath(QString::fromLatin1(file)), content);
    };
    // Lenient reading: comments, trailing commas and member names in any letter case are accepted,
    // and the name is trimmed.
    put("B-lenient.json", R"({
        // written by hand
        "schema": 1, "NAME": "  手写  ",
        "sections": {"audio": {"mode": "aac192", "custombitrate": 128.50,},
                     /* no video */ "video": null, "replacesource": true,},
    })");
    // An upper-case extension still marks a preset file.
    put("a-first.JSON", R"({"Name":"first","Sections":{}})");
    put("c-garbage.json", "\x00\x01garbage");
    put("d-wrong-type.json", R"({"Name":"x","Sections":{"Video":{"Size":"720"}}})");
    put("e-no-name.json", R"({"Name":" ","Sections":{}})");
    put("f-no-sections.json", R"({"Name":"x","Sections":null})");
    put("g-null.json", "null");
    put("h-array.json", "[]");
    // A number written as a string makes the whole file be skipped, not converted.
    put("i-string-number.json", R"({"Name":"x","Sections":{"Audio":{"CustomBitrate":"128"}}})");
    // A fraction in an integer member also makes the file be skipped.
    put("j-int-as-decimal.json", R"({"Name":"x","Sections":{"Other":{"Lut1Strength":1.5}}})");
    put("k-deep.json",
        R"({"Name":"x","Sections":{"Video":)" + tuk::testing::nestedArrays("{}") + "}}");
    put("not-a-preset.txt", R"({"Name":"x","Sections":{}})");
    // A directory with a .json name must be skipped, like the .txt file above.
    QDir(temp.path()).mkpath(QStringLiteral("sub.json"));
    int specials = 0;
    for (const auto &special : tuk::testing::nonRegularFiles)
        ASSERT_TRUE(special.make(temp.filePath(QStringLiteral("l-%1.json").arg(++specials))));

    const auto loaded = store.Load();
    // Only first and the hand-written file load. a-first comes before B-lenient, an order that
    // byte-wise comparison of the file names would reverse.
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].Value.Name, QStringLiteral("first"));
    EXPECT_EQ(loaded[1].Value.Name, QStringLiteral("手写"));
    EXPECT_EQ(loaded[1].Path, temp.filePath(QStringLiteral("B-lenient.json")));
    const UserPresetSections &s = *loaded[1].Value.Sections;
    // An explicit null video section leaves the section unset.
    EXPECT_FALSE(s.Video);
    ASSERT_TRUE(s.Audio);
    EXPECT_EQ(s.Audio->Mode, QStringLiteral("aac192"));
    EXPECT_TRUE(s.Audio->CustomBitrate->identical(dec("128.50")));
    EXPECT_EQ(s.ReplaceSource, true);
    // Overwrite was not in the file, so it stays unset.
    EXPECT_FALSE(s.Overwrite);
    // Skipped files stay on disk.
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("c-garbage.json"))));
}

TEST(UserPresetOptions, AppliesOnlyCarriedValuesThatPassTheirChecks)
{
    const EncodeOptions base;
    const struct
    {
        const char *what;
        std::function<void(UserPresetSections &)> preset;
        std::function<void(EncodeOptions &)> expected; // null: unchanged
    } cases[] = {
        {"quality -0.05 ignored", [](auto &s) { s.Video.emplace().Quality = dec("-0.05"); },
         nullptr},
        {"quality -0.1", [](auto &s) { s.Video.emplace().Quality = dec("-0.1"); },
         [](auto &o) {
             // -0.1 is taken while -0.05 is dropped.
             o.Quality = dec("-0.1");
         }},
        {"quality 51", [](auto &s) { s.Video.emplace().Quality = dec("51"); },
         [](auto &o) {
             // 51 and -1000 are accepted, while 51.01 and -1000.5 are dropped, so these two are
             // the ends of the range.
             o.Quality = 51;
         }},
        {"quality 51.01", [](auto &s) { s.Video.emplace().Quality = dec("51.01"); }, nullptr},
        {"quality -1000", [](auto &s) { s.Video.emplace().Quality = dec("-1000"); },
         [](auto &o) {
             o.Quality = -1000;
         }},
        {"quality -1000.5", [](auto &s) { s.Video.emplace().Quality = dec("-1000.5"); }, nullptr},
        {"frame rate 29.9700", [](auto &s) { s.Video.emplace().FrameRate = dec("29.9700"); },
         [](auto &o) {
             // 29.9700 is taken with the value 29.97, while 29.9705 is dropped.
             o.FrameRate = dec("29.97");
         }},
        {"frame rate 29.9705", [](auto &s) { s.Video.emplace().FrameRate = dec("29.9705"); },
         nullptr},
        {"frame rate 0", [](auto &s) { s.Video.emplace().FrameRate = dec("0"); },
         [](auto &o) {
             // 0 is accepted as a frame rate, while 0.5 and 240.001 are dropped.
             o.FrameRate = 0;
         }},
        {"frame rate 0.5", [](auto &s) { s.Video.emplace().FrameRate = dec("0.5"); }, nullptr},
        {"frame rate 240.001", [](auto &s) { s.Video.emplace().FrameRate = dec("240.001"); },
         nullptr},
        {"custom frame rate 0", [](auto &s) { s.Video.emplace().LastCustomFrameRate = dec("0"); },
         nullptr},
        {"custom frame rate 240",
         [](auto &s) { s.Video.emplace().LastCustomFrameRate = dec("240"); },
         [](auto &o) {
             // The custom frame rate takes 240 but refuses 0, unlike the frame rate above.
             o.LastCustomFrameRate = 240;
         }},
        {"bit rate 0", [](auto &s) { s.Video.emplace().LastBitrate = dec("0"); }, nullptr},
        {"bit rate 1000", [](auto &s) { s.Video.emplace().LastBitrate = dec("1000"); },
         [](auto &o) {
             // A bit rate of 0 is refused, and 1000 is taken.
             o.LastBitrate = 1000;
         }},
        {"crf 52", [](auto &s) { s.Video.emplace().LastCrf = dec("52"); }, nullptr},
        {"size 0", [](auto &s) { s.Video.emplace().Size = 0; }, nullptr},
        {"size 10001", [](auto &s) { s.Video.emplace().Size = 10001; }, nullptr},
        {"size 10000", [](auto &s) { s.Video.emplace().Size = 10000; },
         [](auto &o) {
             // Size is taken from 1 to 10000 inclusive.
             o.Size = 10000;
         }},
        {"profile sharesmall",
         [](auto &s) { s.Video.emplace().Profile = QStringLiteral("sharesmall"); },
         [](auto &o) {
             // A profile name matches regardless of letter case, a number can also pick a profile,
             // and 7 picks none.
             o.Preset = Preset::ShareSmall;
         }},
        {"profile 2", [](auto &s) { s.Video.emplace().Profile = QStringLiteral("2"); },
         [](auto &o) {
             o.Preset = Preset::ShareLarge;
         }},
        {"profile 7", [](auto &s) { s.Video.emplace().Profile = QStringLiteral("7"); }, nullptr},
        {"engine cpu and codec h265",
         [](auto &s) {
             s.Video.emplace().Engine = QStringLiteral("CPU");
             s.Video->Codec = QStringLiteral("h265");
         },
         [](auto &o) {
             // Engine and codec names also match regardless of letter case; an unknown codec such
             // as vp9 is dropped.
             o.Engine = Engine::Cpu;
             o.Codec = VideoCodec::H265;
         }},
        {"codec vp9", [](auto &s) { s.Video.emplace().Codec = QStringLiteral("vp9"); }, nullptr},
        {"audio bit rate 8", [](auto &s) { s.Audio.emplace().CustomBitrate = dec("8"); },
         [](auto &o) {
             // 8 is taken, while 7.999 and 128.0005 are dropped.
             o.CustomAudioBitrate = 8;
         }},
        {"audio bit rate 7.999", [](auto &s) { s.Audio.emplace().CustomBitrate = dec("7.999"); },
         nullptr},
        {"audio bit rate 128.0005",
         [](auto &s) { s.Audio.emplace().CustomBitrate = dec("128.0005"); }, nullptr},
        {"audio mode and codec",
         [](auto &s) {
             s.Audio.emplace().Enabled = false;
             s.Audio->Mode = QStringLiteral("mp3128");
             s.Audio->CustomCodec = QStringLiteral("1");
         },
         [](auto &o) {
             o.Audio = false;
             o.AudioMode = AudioMode::Mp3128;
             // A numeric custom codec is mapped to its codec, just as a numeric profile is.
             o.CustomAudioCodec = AudioCodec::Mp3;
         }},
        {"strength 201", [](auto &s) { s.Other.emplace().Lut1Strength = 201; }, nullptr},
        {"strengths 0 and 200",
         [](auto &s) {
             s.Other.emplace().Lut1Strength = 0;
             s.Other->Lut2Strength = 200;
         },
         [](auto &o) {
             // Both ends, 0 and 200, are taken, while 201 is dropped.
             o.Lut1Strength = 0;
             o.Lut2Strength = 200;
         }},
        {"transform", [](auto &s) { s.Other.emplace().Transform = QStringLiteral("rotate180"); },
         [](auto &o) {
             o.Transform = VideoTransform::Rotate180;
         }},
        {"template placeholder",
         [](auto &s) { s.Path = UserPathPreset {QStringLiteral("{多个路径}")}; }, nullptr},
        {"template empty", [](auto &s) { s.Path = UserPathPreset {QStringLiteral("")}; }, nullptr},
        {"template", [](auto &s) { s.Path = UserPathPreset {QStringLiteral("/out/{name}.{f}")}; },
         [](auto &o) {
             // A template is taken only when it is non-empty; the one with an unknown placeholder
             // is dropped as well.
             o.OutputTemplate = QStringLiteral("/out/{name}.{f}");
         }},
        {"switches",
         [](auto &s) {
             s.Overwrite = true;
             s.ReplaceSource = true;
             s.CheckFrames = true;
         },
         [](auto &o) {
             o.Overwrite = true;
             o.ReplaceSource = true;
             o.CheckFrames = true;
         }},
    };
    // Each case starts from default options. A null expected means ApplyCompatible must leave them
    // untouched, so a rejected value is dropped silently instead of thrown.
    for (const auto &c : cases) {
        UserPresetSections sections;
        c.preset(sections);
        EncodeOptions options = base;
        UserPresetOptions::ApplyCompatible(sections, options);
        EncodeOptions expected = base;
        if (c.expected)
            c.expected(expected);
        EXPECT_EQ(options, expected) << c.what;
    }

    // Setting the preset member does not apply the built-in preset's values.
    EncodeOptions options;
    options.Quality = dec("30");
    UserPresetSections profileOnly;
    profileOnly.Video.emplace().Profile = QStringLiteral("ArchiveHigh");
    UserPresetOptions::ApplyCompatible(profileOnly, options);
    // Only the profile member changes, and quality keeps its earlier value.
    EXPECT_EQ(options.Preset, Preset::ArchiveHigh);
    EXPECT_EQ(options.Quality, dec("30"));
}

TEST(UserPresetOptions, AudioOnlyPresetChangesAudioAndTheSwitches)
{
    EncodeOptions source;
    source.Audio = false;
    source.AudioMode = AudioMode::Custom;
    source.CustomAudioBitrate = dec("96.5");
    const UserPresetFile preset = UserPresetOptions::CapturePreset(
        QStringLiteral("audio"), source, false, true, false, std::nullopt, true, false, true);
    // This capture leaves out the video and path sections.
    EXPECT_FALSE(preset.Sections->Video);
    EXPECT_FALSE(preset.Sections->Path);
    EXPECT_EQ(preset.Sections->CheckFrames, false); // only with replacement

    EncodeOptions target;
    target.Quality = dec("20");
    target.Transform = VideoTransform::Clockwise90;
    EncodeOptions expected = target;
    // Only the audio members and the switches change; quality and transform keep the target's
    // values.
    UserPresetOptions::ApplyCompatible(*preset.Sections, target);
    expected.Audio = false;
    expected.AudioMode = AudioMode::Custom;
    expected.CustomAudioBitrate = dec("96.5");
    expected.Overwrite = true;
    expected.ReplaceSource = false;
    expected.CheckFrames = false;
    EXPECT_EQ(target, expected);

    // A full capture applied to fresh options reproduces them, decimals with their scale.
    EncodeOptions full;
    full.Preset = Preset::ShareSmall;
    full.Engine = Engine::Cpu;
    full.Codec = VideoCodec::H265;
    full.Quality = dec("23.0");
    full.HeightMode = true;
    full.Size = 720;
    full.FrameRate = dec("29.97");
    full.Transform = VideoTransform::MirrorHorizontal;
    full.LoadLut2 = true;
    full.Lut2Strength = 150;
    full.OutputTemplate = QStringLiteral("/x/{name}.{f}");
    full.ReplaceSource = true;
    full.CheckFrames = true;
    const UserPresetFile all = UserPresetOptions::CapturePreset(
        QStringLiteral("all"), full, true, true, true, full.OutputTemplate, false, true, true);
    // The JSON round trip must give back an equal preset, decimal scale included.
    const auto reread = UserPresetFile::fromJson(all.toJson());
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, all);
    EncodeOptions applied;
    UserPresetOptions::ApplyCompatible(*reread->Sections, applied);
    EXPECT_EQ(applied, full);
    // The decimal keeps its scale, 23.0 and not 23, after capture, JSON and apply.
    EXPECT_TRUE(applied.Quality.identical(dec("23.0")));
}

TEST(UserPresetOptions, TheTargetQualityModeRoundTripsAndAnOlderPresetLeavesIt)
{
    EncodeOptions target;
    // Turns on target quality mode, whose SSIM target and minimum saving are then captured with
    // the video section.
    target.SetQualityMode(true);
    target.SetTargetSsim(dec("0.975"));
    target.MinSaving = 25;
    const UserPresetFile preset = UserPresetOptions::CapturePreset(
        QStringLiteral("target"), target, true, false, false, std::nullopt, false, false, false);
    const auto reread = UserPresetFile::fromJson(preset.toJson());
    ASSERT_TRUE(reread);
    EncodeOptions applied;
    UserPresetOptions::ApplyCompatible(*reread->Sections, applied);
    // Applying the reread preset to defaults restores the target mode and its values.
    EXPECT_EQ(applied, target);
    EXPECT_TRUE(applied.TargetQuality());

    // A preset saved before the mode existed carries its rate as the whole choice.
    UserPresetSections older = *reread->Sections;
    // An older preset has a quality rate but no target members; applying it switches target mode
    // off and uses the rate.
    older.Video->Quality = dec("27");
    older.Video->TargetSsim.reset();
    older.Video->LastTargetSsim.reset();
    older.Video->MinSaving.reset();
    UserPresetOptions::ApplyCompatible(older, applied);
    EXPECT_FALSE(applied.TargetQuality());
    EXPECT_EQ(applied.Quality, 27);

    // A target outside 0.900–0.999 is not taken.
    UserPresetSections wrong = *reread->Sections;
    // 0.5 lies outside the accepted range, so the target member is dropped and the mode stays off.
    wrong.Video->TargetSsim = dec("0.5");
    EncodeOptions untouched;
    UserPresetOptions::ApplyCompatible(wrong, untouched);
    EXPECT_FALSE(untouched.TargetQuality());
}

TEST(UserPresetStore, FailedSaveLeavesNoTemporaryFile)
{
    QTemporaryDir temp;
    UserPresetStore store(temp.path());
    // A non-empty folder holds the preset's file name, so the final move fails.
    const QString blocked = temp.filePath(UserPresetStore::FileNameFor(QStringLiteral("blocked")));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    try {
        store.Save(named(QStringLiteral("blocked")));
        ADD_FAILURE() << "saved over a folder";
    } catch (const TukError &e) {
        // The failure is an Io error and carries a message.
        EXPECT_TRUE(e.isIo());
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The temporary written before the failed move is removed.
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("*.tmp-*")}, QDir::Files).isEmpty());
    // The blocking folder is not read as a preset, so Load returns nothing.
    EXPECT_TRUE(store.Load().isEmpty());
}
