// The JSON form of the persistent records, the invariant date texts, the default output
// folders, the counting rules and the build date.
#include "StorageTestSupport.h"

#include "platform/TukError.h"
#include "storage/BuildInfo.h"
#include "storage/DateTimeText.h"
#include "storage/JsonSupport.h"
#include "storage/UsageStatistics.h"

#include <QRegularExpression>

#include <limits>

using namespace tuk;
using namespace tuk::test;

namespace {

QDateTime at(const char *text)
{
    // Dereferences the parse result without a check, so every text given here must be one that
    // DateTimeText::parse accepts.
    return *DateTimeText::parse(QString::fromLatin1(text));
}

} // namespace

TEST(SettingsModel, PayloadIsWrittenIndentedInRecordOrder)
{
    AppState state;
    state.FirstRun = at("2026-03-01T09:30:05.12+08:00");
    state.LastRun = at("2026-03-02T10:00:00-05:30");
    // 5368709120 is 5 × 2^30, beyond the 32-bit range, so the count must survive as a 64-bit
    // integer written without an exponent.
    state.RunCount = 5368709120;
    state.GUID = QStringLiteral("lin3f-0a1b2-c3d4e-5f607");
    // Aggregate order is Width, Height, X, Y, HasPosition, Maximized, as the expected text lists
    // them.
    state.Window = {1240.5, 820, -8, 0, true, false};
    state.Settings.Ffmpeg = QStringLiteral("/usr/bin/ffmpeg");
    // Leading and trailing spaces are kept, the quotes come out as \", and the CJK characters are
    // written unescaped.
    state.Settings.Custom1 = QStringLiteral(" 项目 \"甲\" ");
    state.Settings.DefaultPathsInitialized = true;
    // Order is Total, Success, SavedKb.
    state.Statistics = {3, 2, 1};
    // The expected text fixes two-space indentation and Schema first, then members in record
    // order. Unset settings are written with their defaults, and an unset LegacyDatabase is
    // written as null.
    const QByteArray expected = R"({
  "Schema": 1,
  "FirstRun": "2026-03-01T09:30:05.12+08:00",
  "LastRun": "2026-03-02T10:00:00-05:30",
  "RunCount": 5368709120,
  "GUID": "lin3f-0a1b2-c3d4e-5f607",
  "Window": {
    "Width": 1240.5,
    "Height": 820,
    "X": -8,
    "Y": 0,
    "HasPosition": true,
    "Maximized": false
  },
  "Settings": {
    "Ffmpeg": "/usr/bin/ffmpeg",
    "Ffprobe": "",
    "DefaultPath1": "",
    "DefaultPath2": "",
    "DefaultPathsInitialized": true,
    "Custom1": " 项目 \"甲\" ",
    "Custom2": "",
    "Custom3": "",
    "Lut1": "",
    "Lut2": "",
    "PreferCrf": false,
    "KeepDates": true,
    "TrashOriginals": false,
    "ParallelEncodes": 0,
    "KeepSubtitles": false,
    "PreferTargetSsim": "",
    "MinSaving": 0,
    "PauseOnBattery": false
  },
  "Statistics": {
    "Total": 3,
    "Success": 2,
    "SavedKb": 1
  },
  "LegacyDatabase": null
})";
    EXPECT_EQ(QString::fromUtf8(AppStateJson::write(state)), QString::fromUtf8(expected));

    const auto back = AppStateJson::read(expected);
    ASSERT_TRUE(back.State);
    EXPECT_EQ(*back.State, state);
    // QDateTime equality compares instants only, so the +08:00 offset has to be checked on its
    // own.
    EXPECT_EQ(back.State->FirstRun.offsetFromUtc(), 8 * 3600);
    EXPECT_TRUE(back.State->LegacyDatabase.isNull());
}

TEST(SettingsModel, AbsentMembersKeepDefaultsAndNullsAreFlagged)
{
    // The unknown top-level "Extra" is ignored, and every member that is absent keeps the value of
    // a default-constructed record.
    const auto sparse = AppStateJson::read(R"({"Settings":{"Custom2":"x"},"Extra":[1,2]})");
    ASSERT_TRUE(sparse.State);
    const AppState &s = *sparse.State;
    EXPECT_EQ(s.Window, WindowSettings {});
    EXPECT_EQ(s.Window.Width, 1240);
    EXPECT_FALSE(s.Window.HasPosition);
    EXPECT_FALSE(s.Settings.PreferCrf);
    EXPECT_EQ(s.Settings.Custom2, QStringLiteral("x"));
    // With no GUID in the text, read supplies one that matches the install id pattern, and
    // FirstRun gets a valid time.
    EXPECT_TRUE(QRegularExpression(UsageStore::InstallIdPattern()).match(s.GUID).hasMatch());
    EXPECT_TRUE(s.FirstRun.isValid());

    // A null object member is reported through its flag instead of an error. A null GUID leaves a
    // null string.
    const auto nulls = AppStateJson::read(
        R"({"Window":null,"Settings":null,"Statistics":null,"GUID":null,"LegacyDatabase":"/a"})");
    EXPECT_TRUE(nulls.WindowNull && nulls.SettingsNull && nulls.StatisticsNull);
    EXPECT_TRUE(nulls.State->GUID.isNull());
    EXPECT_EQ(nulls.State->LegacyDatabase, QStringLiteral("/a"));

    // A top-level null gives no State and does not throw.
    EXPECT_FALSE(AppStateJson::read("null").State);
    // Member names are matched exactly.
    EXPECT_EQ(AppStateJson::read(R"({"runcount":5})").State->RunCount, 0);
}

// The list includes DBL_MAX, the smallest normal double, and 9007199254740993, which as a literal
// rounds to 2^53.
TEST(SettingsModel, StoredNumbersReadBackExactly)
{
    // Numbers with many digits or large exponents, where an approximate reading is a few units
    // in the last place off and every save moves the value again.
    for (const double width : {1.4000200000000007e+93, 1240.1234567890124, 2.2250738585072014e-308,
                               9007199254740993.0, 1.7976931348623157e+308}) {
        AppState state;
        state.Window.Width = width;
        const QByteArray written = AppStateJson::write(state);
        const auto read = AppStateJson::read(written);
        ASSERT_TRUE(read.State) << width;
        EXPECT_EQ(read.State->Window.Width, width) << written.constData();
        // Writing the value read back must give the same bytes, so repeated saves do not drift.
        EXPECT_EQ(AppStateJson::write(*read.State), written);
    }
    const QByteArray text = R"({"Window":{"Width":)"
                            "1400020000000000000000000033000333333333333333333333333333333333322222"
                            R"(233333333333333333333333}})";
    // 0e-200 reads as exact zero. 4.9e-324 is the smallest subnormal and must not flush to zero.
    const auto tiny = AppStateJson::read(R"({"Window":{"Width":0e-200,"Height":4.9e-324}})");
    EXPECT_EQ(tiny.State->Window.Width, 0.0);
    EXPECT_EQ(tiny.State->Window.Height, 4.9e-324);
    EXPECT_EQ(
        AppStateJson::read(text).State->Window.Width,
        1400020000000000000000000033000333333333333333333333333333333333322222233333333333333333333333.0);
}

// Every payload except the unknown top-level member must throw json::TypeError, including the
// syntax error from the trailing comma.
TEST(SettingsModel, WrongTypesAreParseErrors)
{
    // 3000000000 exceeds the 32-bit range, so X is refused. FirstRun null is an error even though
    // object members may be null. 1e3 is refused as a count, and so is a string for RunCount.
    for (const char *payload :
         {R"({"X":1})", R"({"Window":{"X":1.5}})", R"({"Window":{"X":3000000000}})",
          R"({"RunCount":"1"})", R"({"FirstRun":null})", R"({"FirstRun":"not a date"})",
          R"({"Settings":{"PreferCrf":1}})", R"({"Window":[]})", R"([])", R"({"Schema":1,})",
          R"({"Statistics":{"Total":1e3}})"}) {
        const QByteArray bytes(payload);
        if (bytes == R"({"X":1})") {
            EXPECT_NO_THROW(AppStateJson::read(bytes)); // unknown at the top level: ignored
            continue;
        }
        EXPECT_THROW(AppStateJson::read(bytes), json::TypeError) << payload;
    }
}

// Each text either parses and writes back as roundTrip, or is refused when roundTrip is null.
TEST(SettingsModel, DateTextsKeepOffsetsAndFractions)
{
    const struct
    {
        const char *text;
        const char *roundTrip; // null: refused
    } cases[] = {
        {"2026-03-01T09:30:05.1234567+08:00", "2026-03-01T09:30:05.123+08:00"},
        {"2026-03-01T09:30:05.5000000+08:00", "2026-03-01T09:30:05.5+08:00"},
        {"2026-03-01T09:30:05Z", "2026-03-01T09:30:05+00:00"},
        {"2026-03-01T09:30:05-0330", "2026-03-01T09:30:05-03:30"},
        {"2026-03-01 09:30+01:00", "2026-03-01T09:30:00+01:00"},
        {"2026-02-30T00:00:00+00:00", nullptr},
        {"2026-03-01T25:00:00+00:00", nullptr},
        {"2026-03-01T09:30:05+15:00", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto parsed = DateTimeText::parse(QString::fromLatin1(c.text));
        if (!c.roundTrip) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(DateTimeText::toRoundTrip(*parsed), QString::fromLatin1(c.roundTrip));
    }
    // Without an offset the text is local time.
    const auto local = DateTimeText::parse(QStringLiteral("2024-01-02 03:04:05"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_FALSE(DateTimeText::parse(QStringLiteral("0001-01-01T00:00:00+00:00"))->isValid());
    // toSeconds drops .999 instead of rounding up to :06.
    EXPECT_EQ(DateTimeText::toSeconds(at("2026-03-01T09:30:05.999+08:00")),
              QStringLiteral("2026-03-01T09:30:05+08:00"));
    EXPECT_EQ(DateTimeText::toRoundTrip(QDateTime()), QStringLiteral("0001-01-01T00:00:00+00:00"));
}

// The first call puts both paths under the given folders, creates the second one, marks the choice
// made and returns true. Later calls return false and change nothing.
TEST(SettingsModel, DefaultFoldersAreChosenOnce)
{
    QTemporaryDir temp;
    const QString documents = temp.path() + QStringLiteral("/文档");
    const QString videos = temp.path() + QStringLiteral("/Videos");

    AppSettings settings;
    EXPECT_TRUE(settings.InitializeDefaultPaths(documents, videos));
    EXPECT_EQ(settings.DefaultPath1, documents + QStringLiteral("/视频"));
    EXPECT_EQ(settings.DefaultPath2, videos + QStringLiteral("/Tuk视频压缩输出"));
    EXPECT_TRUE(QDir(settings.DefaultPath2).exists());
    EXPECT_TRUE(settings.DefaultPathsInitialized);
    const AppSettings chosen = settings;
    EXPECT_FALSE(settings.InitializeDefaultPaths(temp.path() + QStringLiteral("/other"), videos));
    EXPECT_EQ(settings, chosen);

    // A folder that cannot be made leaves the second path empty, and the choice is made.
    writeBytes(temp.path() + QStringLiteral("/file"), "x");
    AppSettings blocked;
    // A regular file stands where the videos folder should be, so the output subfolder cannot be
    // created beneath it.
    EXPECT_TRUE(blocked.InitializeDefaultPaths(documents, temp.path() + QStringLiteral("/file")));
    EXPECT_TRUE(blocked.DefaultPath2.isEmpty());
    EXPECT_TRUE(blocked.DefaultPathsInitialized);
}

// savedKilobytes is (source − output) / 1024 rounded down, and zero when output is not smaller.
// For example, 10,000,000 − 4,000,000 = 6,000,000 and 6,000,000 / 1024 = 5859.375, which gives
// 5859. Likewise 2047 − 1024 = 1023 gives 0, while 2048 − 1024 gives 1.
TEST(UsageStatistics, SavedKilobytesAndCheckedAdditions)
{
    const struct
    {
        std::int64_t source, output, saved;
    } cases[] = {
        {10'000'000, 4'000'000, 5859},
        {2047, 1024, 0},
        {2048, 1024, 1},
        {1023, 0, 0},
        {5000, 5000, 0},
        {5000, 9000, 0},
        {0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UsageStatistics::savedKilobytes(c.source, c.output), c.saved)
            << c.source << " -> " << c.output;

    const auto max = std::numeric_limits<std::int64_t>::max();
    // max − 1 plus 1 lands exactly on the maximum. One more overflows and throws TukError instead
    // of wrapping.
    EXPECT_EQ(UsageStatistics::checkedAdd(max - 1, 1), max);
    EXPECT_THROW(UsageStatistics::checkedAdd(max, 1), TukError);

    AppState state;
    state.Statistics = {5, 5, 0};
    // recordAttempt counts into Total, and recordSuccess counts into Success while adding
    // savedKilobytes(100, 100) = 0.
    UsageStatistics::recordAttempt(state);
    UsageStatistics::recordSuccess(state, 100, 100);
    EXPECT_EQ(state.Statistics, (StatisticsSettings {6, 6, 0}));
    state.Statistics.SavedKb = max;
    // Adding 4096 saved bytes gives 4 KB, which pushes SavedKb past the maximum. The next check
    // shows that Success was not incremented either.
    EXPECT_THROW(UsageStatistics::recordSuccess(state, 4096, 0), TukError);
    EXPECT_EQ(state.Statistics, (StatisticsSettings {6, 6, max})); // unchanged by the failure
}

TEST(BuildInfo, DateFromTheBuildTimestamp)
{
    // DateOf turns the UTC build timestamp into a local yyyy-MM-dd date. Empty or unparseable text
    // gives the fixed placeholder instead.
    EXPECT_EQ(BuildInfo::DateOf(QStringLiteral("2026-09-07T13:01:50Z")),
              at("2026-09-07T13:01:50Z").toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(BuildInfo::DateOf(QStringLiteral("")), QStringLiteral("未知"));
    EXPECT_EQ(BuildInfo::DateOf(QStringLiteral("soon")), QStringLiteral("未知"));
    // Date() for this build must always have the plain date shape.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d$)"))
                    .match(BuildInfo::Date())
                    .hasMatch());
}
