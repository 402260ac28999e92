// The settings store: first start, backups, every kind of damage and its recovery, the header
// and content checks, and the paths and helpers the rest of the program uses.
#include "StorageTestSupport.h"

#include "core/BuildConfig.h"
#include "platform/DurableFile.h"
#include "platform/TukError.h"
#include "storage/DateTimeText.h"
#include "support/DeepJson.h"
#include "support/NonRegularFiles.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

using namespace tuk;
using namespace tuk::test;

namespace {

// Expected text of Notice() after the store has restored from its backup; every comparison against
// it is exact, so a change to the store's wording must be made here too.
const QString recoveryNotice = QStringLiteral(
    "配置校验失败，已从上一次有效备份恢复。损坏文件已保留在配置目录，最近一次写入可能丢失。");

// Runs the action and returns the kind of the TukError it throws, copying the message out when one
// is asked for. If the action returns normally, the test is marked failed without stopping, and
// InvalidOperation is returned only so the caller still has a value to compare. An exception that
// is not a TukError is not caught here.
TukError::Kind kindOf(const std::function<void()> &action, QString *message = nullptr)
{
    try {
        action();
    } catch (const TukError &e) {
        if (message)
            *message = e.message();
        return e.kind();
    }
    ADD_FAILURE() << "no error";
    return TukError::Kind::InvalidOperation;
}

// A store whose file and backup hold two different run counts (backup 1, file 2).
struct TwoVersions
{
    StoreDirectory dir;
    // Members are built in declaration order, so the directory exists before the store is opened
    // on it.
    UsageStore store {dir.path()};
    TwoVersions()
    {
        // A fresh store holds run count 0 and has no backup. Each change puts the previous file
        // into the backup before writing, so these two calls leave the file at 2 and the backup at
        // 1.
        store.RegisterOpen();
        store.RegisterOpen();
    }
};

} // namespace

TEST(UsageStore, FirstStartWritesAValidCheckedFile)
{
    StoreDirectory dir;
    UsageStore store(dir.path());

    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/presets")).exists());
    EXPECT_TRUE(store.Notice().isEmpty());
    const QByteArray bytes = readBytes(dir.file());
    // No UTF-8 byte order mark may come before the JSON.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Pins the exact first bytes: two-space indentation, with the project member before ver. A
    // serializer that reorders or reformats the header fails here.
    EXPECT_TRUE(bytes.startsWith("{\n  \"Project\": \"TukPress\",\n  \"ver\": \"")) << bytes.data();
    const ConfigEnvelope envelope = envelopeOf(dir.file());
    EXPECT_EQ(envelope.Project, QStringLiteral("TukPress"));
    EXPECT_EQ(envelope.Version, UsageStore::CurrentVersion());
    // Created must be in whole seconds with a signed hh:mm offset; a trailing Z or fractional
    // seconds would not match.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"))
            .match(envelope.Created)
            .hasMatch())
        << envelope.Created.toStdString();
    // The checksum is taken over the Data string as stored and is written in lower-case hex.
    EXPECT_EQ(envelope.Sha2, UsageStore::Hash(envelope.Data));
    EXPECT_EQ(envelope.Sha2, envelope.Sha2.toLower());

    const AppState state = stateOf(dir.file());
    EXPECT_EQ(state.Schema, 1);
    EXPECT_EQ(state.RunCount, 0);
    // New identifiers carry the lin prefix, as CreateInstallId does in PathsAndStaticHelpers.
    EXPECT_TRUE(state.GUID.startsWith(QStringLiteral("lin")));
    EXPECT_TRUE(QRegularExpression(UsageStore::InstallIdPattern()).match(state.GUID).hasMatch());
    EXPECT_TRUE(state.LegacyDatabase.isNull());
    // A first start has no earlier file, so nothing is backed up.
    EXPECT_FALSE(DurableFile::exists(dir.backup()));
    // The temporary used while writing must be gone once the write succeeds.
    EXPECT_TRUE(entriesStartingWith(dir.path(), QStringLiteral("AppSetting.Json.tmp-")).isEmpty());

    // A second start finds the file and changes nothing.
    UsageStore again(dir.path());
    // Byte equality shows that the second start neither rewrote the file nor refreshed any member
    // in it.
    EXPECT_EQ(readBytes(dir.file()), bytes);
}

TEST(UsageStore, BackupHoldsTheStateBeforeTheLastChangeAndTheHeaderStays)
{
    TwoVersions s;
    EXPECT_EQ(stateOf(s.dir.file()).RunCount, 2);
    EXPECT_EQ(stateOf(s.dir.backup()).RunCount, 1);
    const ConfigEnvelope first = envelopeOf(s.dir.backup());
    const ConfigEnvelope second = envelopeOf(s.dir.file());
    // Rewriting the file keeps the original Created and version instead of stamping new ones.
    EXPECT_EQ(first.Created, second.Created);
    EXPECT_EQ(first.Version, second.Version);
    // Read() reports the run count as Opens.
    EXPECT_EQ(s.store.Read().Opens, 2);
}

TEST(UsageStore, DamagedFileIsSetAsideAndTheBackupRestored)
{
    // Each way of damaging the file; the backup (run count 1) comes back every time.
    const struct
    {
        const char *what;
        // Maps the bytes of the intact file to the damaged bytes that are written in its place.
        std::function<QByteArray(const QByteArray &)> damage;
    } cases[] = {
        {"one character of data changed, still Base64",
         [](const QByteArray &file) {
             ConfigEnvelope e = *ConfigEnvelope::fromJson(file);
             QString data = e.Data;
             // Swapping one character keeps the text valid Base64, so only the checksum comparison
             // can catch it.
             data[10] = data[10] == u'A' ? u'B' : u'A';
             e.Data = data;
             return e.toJson();
         }},
        {"empty file",
         [](const QByteArray &) {
             return QByteArray();
         }},
        {"truncated",
         [](const QByteArray &file) {
             return file.left(file.size() / 2);
         }},
        {"garbage",
         [](const QByteArray &) {
             return QByteArray("\x01\x02not json at all");
         }},
        {"JSON null",
         [](const QByteArray &) {
             return QByteArray("null");
         }},
        {"foreign JSON object",
         [](const QByteArray &) {
             return QByteArray(R"({"name":"x"})");
         }},
        {"foreign JSON array",
         [](const QByteArray &) {
             return QByteArray("[1,2]");
         }},
        {"other project",
         [](const QByteArray &file) {
             // Only the project name differs, so the header check alone must reject it.
             return QByteArray(file).replace("\"TukPress\"", "\"TukPlay\"");
         }},
        {"blank version",
         [](const QByteArray &file) {
             ConfigEnvelope e = *ConfigEnvelope::fromJson(file);
             // A whitespace-only version is refused, while
             // AcceptsUpperCaseChecksumAndMissingHeaderMembers shows that a missing one is
             // accepted.
             e.Version = QStringLiteral("  ");
             return e.toJson();
         }},
        {"created is not a date",
         [](const QByteArray &file) {
             ConfigEnvelope e = *ConfigEnvelope::fromJson(file);
             e.Created = QStringLiteral("yesterday");
             return e.toJson();
         }},
        {"data not Base64 but checksum right",
         [](const QByteArray &file) {
             ConfigEnvelope e = *ConfigEnvelope::fromJson(file);
             e.Data = QStringLiteral("@@@@");
             // Rehashing makes the checksum match, so the failure has to come from decoding the
             // data.
             e.Sha2 = UsageStore::Hash(e.Data);
             return e.toJson();
         }},
        {"payload success greater than total",
         [](const QByteArray &) {
             AppState bad;
             // Success 4 above Total 3 breaks the statistics rule. forgeFile wraps the payload in
             // an envelope that passes, so only the content check can fail.
             bad.Statistics = {3, 4, 0};
             return forgeFile(AppStateJson::write(bad));
         }},
        {"payload JSON null",
         [](const QByteArray &) {
             return forgeFile("null");
         }},
        {"payload with Window null",
         [](const QByteArray &) {
             return forgeFile(R"({"Window":null})");
         }},
        {"payload with a bad identifier",
         [](const QByteArray &) {
             // The last character is not lower-case hex, so the identifier pattern rejects it.
             return forgeFile(R"({"GUID":"win00-00000-00000-0000G"})");
         }},
        {"payload with GUID null",
         [](const QByteArray &) {
             return forgeFile(R"({"GUID":null})");
         }},
        {"payload with an unset first run",
         [](const QByteArray &) {
             return forgeFile(R"({"FirstRun":"0001-01-01T00:00:00+00:00"})");
         }},
        {"payload member of the wrong type",
         [](const QByteArray &) {
             // A number written as a string is not converted; the wrong type makes the payload
             // damaged.
             return forgeFile(R"({"RunCount":"7"})");
         }},
        {"payload with a negative run count",
         [](const QByteArray &) {
             return forgeFile(R"({"RunCount":-1})");
         }},
        {"nested deeper than a recursive parser's stack",
         [](const QByteArray &) {
             // Nesting is deep enough to exhaust a recursive parser's stack. The store must treat
             // it as damage and must not crash.
             return tuk::testing::nestedArrays();
         }},
        {"payload nested deeper than a recursive parser's stack",
         [](const QByteArray &) {
             // The same depth inside a valid envelope, so the payload parser meets it after the
             // envelope checks pass.
             return forgeFile(R"({"Window":)" + tuk::testing::nestedArrays() + "}");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store and directory per case, so corrupt copies left by earlier cases are not
        // counted.
        TwoVersions s;
        const QByteArray backupBytes = readBytes(s.dir.backup());
        const QByteArray damaged = c.damage(readBytes(s.dir.file()));
        writeBytes(s.dir.file(), damaged);

        // Reading finds the damage, sets the file aside and serves the backup's run count 1.
        EXPECT_EQ(s.store.Read().Opens, 1);
        EXPECT_EQ(s.store.Notice(), recoveryNotice);
        const QStringList corrupt
            = entriesStartingWith(s.dir.path(), QStringLiteral("AppSetting.Json.corrupt-"));
        // Exactly one set-aside copy, named with the prefix followed by 32 lower-case hex
        // characters.
        ASSERT_EQ(corrupt.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^AppSetting\\.Json\\.corrupt-[0-9a-f]{32}$"))
                        .match(corrupt[0])
                        .hasMatch());
        // The set-aside copy keeps the damaged bytes unchanged, so they can be inspected.
        EXPECT_EQ(readBytes(s.dir.path() + u'/' + corrupt[0]), damaged);
        // Restoring copies the backup rather than moving it, so the backup stays byte-identical.
        EXPECT_EQ(readBytes(s.dir.backup()), backupBytes);
        EXPECT_EQ(stateOf(s.dir.file()).RunCount, 1);
        // The restored file carries the backup's header, Created included.
        EXPECT_EQ(envelopeOf(s.dir.file()).Created, envelopeOf(s.dir.backup()).Created);
    }
}

TEST(UsageStore, NonRegularFilesInPlaceOfTheSettingsFileAreDamage)
{
    for (const auto &special : tuk::testing::nonRegularFiles) {
        SCOPED_TRACE(special.what);
        TwoVersions s;
        // The regular file is removed first so that the special entry can take its name.
        ASSERT_TRUE(QFile::remove(s.dir.file()));
        ASSERT_TRUE(special.make(s.dir.file()));
        // The debug file is replaced as well, so DetectDebugMode has to cope with a non-regular
        // file and report false.
        ASSERT_TRUE(special.make(s.store.DebugFilePath()));

        EXPECT_FALSE(s.store.DetectDebugMode());
        EXPECT_EQ(s.store.Read().Opens, 1);
        EXPECT_EQ(s.store.Notice(), recoveryNotice);
        EXPECT_EQ(
            entriesStartingWith(s.dir.path(), QStringLiteral("AppSetting.Json.corrupt-")).size(),
            1);
        EXPECT_EQ(stateOf(s.dir.file()).RunCount, 1);
    }
}

TEST(UsageStore, DecodeErrorsNameTheFailingCheck)
{
    // With no backup the first error is the cause of the "no backup" error; its text tells
    // which check failed first.
    const struct
    {
        const char *what;
        std::function<QByteArray(const QByteArray &)> content;
        // Expected message of the inner cause, which names the first check that failed.
        QString message;
    } cases[] = {
        {"null", [](const QByteArray &) { return QByteArray("null"); }, QStringLiteral("空配置")},
        {"bad header and bad checksum",
         [](const QByteArray &file) {
             ConfigEnvelope e = *ConfigEnvelope::fromJson(file);
             // Both the header and the checksum are wrong; the expected message shows that the
             // header is checked first.
             e.Project = QStringLiteral("tukpress");
             e.Sha2 = QStringLiteral("00");
             return e.toJson();
         },
         QStringLiteral("配置头无效")},
        {"checksum",
         [](const QByteArray &file) {
             // Putting a 0 in front of the hash leaves the header valid and breaks only the
             // checksum.
             return QByteArray(file).replace("\"sha2\": \"", "\"sha2\": \"0");
         },
         QStringLiteral("SHA-256校验失败")},
        {"payload null", [](const QByteArray &) { return forgeFile("null"); },
         QStringLiteral("空配置内容")},
        {"invariants", [](const QByteArray &) { return forgeFile(R"({"Statistics":null})"); },
         QStringLiteral("配置内容无效或版本不受支持")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StoreDirectory dir;
        // Damage is written after a first start that made no change, so no backup exists to
        // recover from.
        UsageStore store(dir.path());
        const QByteArray content = c.content(readBytes(dir.file()));
        writeBytes(dir.file(), content);
        try {
            // Snapshot reads the file again and so meets the damage.
            store.Snapshot();
            ADD_FAILURE() << "no error";
        } catch (const TukError &e) {
            // The outer error is of kind Data and names the settings file path; the first failing
            // check is attached to it as the cause.
            EXPECT_EQ(e.kind(), TukError::Kind::Data);
            EXPECT_EQ(e.message(),
                      QStringLiteral("配置损坏且没有可用备份，请恢复文件：") + store.FilePath());
            try {
                std::rethrow_exception(e.cause());
            } catch (const TukError &cause) {
                EXPECT_EQ(cause.message(), c.message);
            }
        }
        // Nothing on disk changed.
        EXPECT_EQ(readBytes(dir.file()), content);
        // When nothing can be restored, no set-aside copy or temporary named after the settings
        // file is created.
        EXPECT_TRUE(entriesStartingWith(dir.path(), QStringLiteral("AppSetting.Json.")).isEmpty());
    }
}

TEST(UsageStore, SyntaxErrorsCarryTheParserMessage)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    // The JSON is cut off, so the parser fails before any later check runs.
    writeBytes(dir.file(), "{\"Project\": ");
    try {
        store.Snapshot();
        FAIL() << "no error";
    } catch (const TukError &e) {
        try {
            std::rethrow_exception(e.cause());
        } catch (const TukError &cause) {
            EXPECT_TRUE(cause.message().startsWith(QStringLiteral("配置无法解析：")));
            // The prefix must be followed by the parser's own description of the error.
            EXPECT_GT(cause.message().size(), QStringLiteral("配置无法解析：").size());
        }
    }
}

TEST(UsageStore, AcceptsUpperCaseChecksumAndMissingHeaderMembers)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    ConfigEnvelope e = envelopeOf(dir.file());
    // An upper-case checksum still matches, so the comparison ignores case.
    e.Sha2 = e.Sha2.toUpper();
    writeBytes(dir.file(), e.toJson());
    EXPECT_EQ(store.Read().Opens, 0);

    // No "ver" member: the value of a new envelope stands in, and the next write keeps it.
    QByteArray withoutVersion = readBytes(dir.file());
    // Removes the whole ver line together with its comma, so the JSON that remains is still valid.
    withoutVersion.replace(
        QByteArray("  \"ver\": \"") + UsageStore::CurrentVersion().toUtf8() + "\",\n", "");
    ASSERT_FALSE(withoutVersion.contains("\"ver\""));
    writeBytes(dir.file(), withoutVersion);
    // The file still passes, and the empty notice afterwards shows that the missing member was not
    // treated as damage.
    store.RegisterOpen();
    EXPECT_TRUE(store.Notice().isEmpty());
    // The rewritten header gets CurrentVersion in place of the missing member.
    EXPECT_EQ(envelopeOf(dir.file()).Version, UsageStore::CurrentVersion());
    EXPECT_EQ(store.Read().Opens, 1);
}

TEST(UsageStore, NewerSchemaIsRefusedAndNothingIsTouched)
{
    TwoVersions s;
    AppState newer = s.store.Snapshot();
    // A schema newer than this program reads.
    newer.Schema = 2;
    const QByteArray file = forgeFile(AppStateJson::write(newer));
    writeBytes(s.dir.file(), file);
    const QByteArray backup = readBytes(s.dir.backup());

    QString message;
    // The change is refused before anything is written. The kind is UnsupportedFormat, not Data,
    // so no recovery or set-aside happens.
    EXPECT_EQ(kindOf([&] { s.store.RegisterOpen(); }, &message), TukError::Kind::UnsupportedFormat);
    EXPECT_EQ(message,
              QStringLiteral("配置格式版本不受支持，请使用匹配的新版程序。原文件未改动。"));
    EXPECT_EQ(readBytes(s.dir.file()), file);
    EXPECT_EQ(readBytes(s.dir.backup()), backup);
    EXPECT_TRUE(s.store.Notice().isEmpty());
    // The prefix ending in c covers the corrupt- copies.
    EXPECT_TRUE(entriesStartingWith(s.dir.path(), QStringLiteral("AppSetting.Json.c")).isEmpty());

    // The same refusal at start-up.
    EXPECT_EQ(kindOf([&] { UsageStore(s.dir.path()); }), TukError::Kind::UnsupportedFormat);
    EXPECT_EQ(readBytes(s.dir.file()), file);
}

TEST(UsageStore, MissingFileComesBackFromTheBackupWithoutACorruptCopy)
{
    TwoVersions s;
    // A missing file is restored from the backup, but with nothing to keep, no corrupt copy is
    // made.
    QFile::remove(s.dir.file());
    UsageStore restarted(s.dir.path());
    EXPECT_EQ(restarted.Notice(), recoveryNotice);
    EXPECT_EQ(stateOf(s.dir.file()).RunCount, 1);
    EXPECT_TRUE(
        entriesStartingWith(s.dir.path(), QStringLiteral("AppSetting.Json.corrupt-")).isEmpty());
}

TEST(UsageStore, DamagedFileAndBackupGiveTheBackupsErrorAndChangeNothing)
{
    TwoVersions s;
    writeBytes(s.dir.file(), "garbage");
    // The backup is forged to break the statistics rule, so both candidates fail their checks.
    writeBytes(s.dir.backup(), forgeFile(R"({"Statistics":{"Total":1,"Success":2}})"));
    QString message;
    // The message reported is the backup's content failure, not the file's parse error.
    EXPECT_EQ(kindOf([&] { s.store.RegisterOpen(); }, &message), TukError::Kind::Data);
    EXPECT_EQ(message, QStringLiteral("配置内容无效或版本不受支持"));
    EXPECT_EQ(readBytes(s.dir.file()), QByteArray("garbage"));
    EXPECT_TRUE(entriesStartingWith(s.dir.path(), QStringLiteral("AppSetting.Json.c")).isEmpty());
}

TEST(UsageStore, CounterOverflowWritesNothing)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    const auto max = std::numeric_limits<std::int64_t>::max();
    // Change writes the state directly, setting every counter that a Register call would increment
    // to its maximum.
    store.Change([&](AppState &state) {
        state.RunCount = max;
        // Total and SavedKb sit at the maximum, and Success sits one below it.
        state.Statistics = {max, max - 1, max};
    });
    const QByteArray before = readBytes(dir.file());
    // Each call would push a counter past the int64 maximum: RunCount here, Total next, then
    // SavedKb with 4096 saved bytes, which is 4 KB.
    EXPECT_EQ(kindOf([&] { store.RegisterOpen(); }), TukError::Kind::Overflow);
    EXPECT_EQ(kindOf([&] { store.RegisterAttempt(); }), TukError::Kind::Overflow);
    EXPECT_EQ(kindOf([&] { store.RegisterSuccess(4096, 0); }), TukError::Kind::Overflow);
    EXPECT_EQ(readBytes(dir.file()), before);
    // Success may still grow up to Total when nothing is saved.
    store.RegisterSuccess(10, 10);
    EXPECT_EQ(store.Read().Success, max);
}

TEST(UsageStore, OperationsChangeWhatTheySay)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    const AppState initial = store.Snapshot();

    store.RegisterOpen();
    store.RegisterAttempt();
    store.RegisterAttempt();
    // 10,000,000 - 4,000,000 = 6,000,000 bytes saved; divided by 1024 that is 5859.375, counted as
    // 5859 KB.
    store.RegisterSuccess(10'000'000, 4'000'000);
    // The output is larger than the input, so this counts as a success and adds no negative
    // saving.
    store.RegisterSuccess(1000, 2000);
    // Fractional and negative window values must survive the round trip unchanged.
    const WindowSettings window {1500.5, 900, -10, 20, true, true};
    store.RegisterExit(window);
    AppSettings settings;
    // Spaces around a custom setting are kept as written.
    settings.Custom1 = QStringLiteral(" 片段 ");
    settings.PreferCrf = true;
    store.SaveSettings(settings);

    const AppState state = store.Snapshot();
    EXPECT_EQ(state.RunCount, 1);
    EXPECT_EQ(state.Statistics, (StatisticsSettings {2, 2, 5859}));
    EXPECT_EQ(store.LoadWindow(), window);
    EXPECT_EQ(store.LoadSettings(), settings);
    EXPECT_EQ(state.GUID, initial.GUID);
    EXPECT_EQ(state.FirstRun, initial.FirstRun);
    // LastRun can only stay the same or move forward.
    EXPECT_GE(state.LastRun, initial.LastRun);
    EXPECT_EQ(store.ReadState([](const AppState &s) { return s.Statistics.SavedKb; }), 5859);
    const Usage usage = store.Read();
    // Read condenses the state into the first run, the run count and the three statistics.
    EXPECT_EQ(usage, (Usage {initial.FirstRun, 1, 2, 2, 5859}));
}

TEST(UsageStore, DebugModeNeedsTheExactCode)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    EXPECT_EQ(store.DebugFilePath(), store.Directory() + QStringLiteral("/debug.txt"));
    const QString code = build::debugCode();
    const struct
    {
        QByteArray content;
        bool expected;
    } cases[] = {
        {code.toUtf8(), true},
        {"\xEF\xBB\xBFnote: " + code.toUtf8() + " thanks\n", true},
        {code.toLower().toUtf8(), false},
        {code.left(code.size() - 1).toUtf8(), false},
        {"", false},
    };
    // Before any debug file exists, debug mode is off.
    EXPECT_FALSE(store.DetectDebugMode());
    for (const auto &c : cases) {
        writeBytes(store.DebugFilePath(), c.content);
        EXPECT_EQ(store.DetectDebugMode(), c.expected) << c.content.constData();
    }
}

TEST(UsageStore, PathsAndStaticHelpers)
{
    StoreDirectory dir;
    // The directory is normalised: the .. segment is resolved and the trailing slash dropped, so
    // it compares equal to dir.path().
    UsageStore store(dir.root() + QStringLiteral("/x/../data/"));
    EXPECT_EQ(store.Directory(), dir.path());
    EXPECT_EQ(store.FilePath(), dir.file());
    EXPECT_EQ(store.PresetDirectory(), dir.path() + QStringLiteral("/presets"));
    EXPECT_TRUE(UsageStore::DefaultDirectory().endsWith(QStringLiteral("/TukPress")));
    EXPECT_TRUE(UsageStore::DefaultLegacyDatabase().endsWith(
        QStringLiteral("/Fenwold/TukPress/usage.sqlite")));
    EXPECT_TRUE(QDir::isAbsolutePath(UsageStore::DefaultDirectory()));
    EXPECT_EQ(UsageStore::CurrentVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(UsageStore::Hash(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Non-ASCII input also gives a 64-character hash.
    EXPECT_EQ(UsageStore::Hash(QStringLiteral("视频")).size(), 64);

    const QRegularExpression pattern(UsageStore::InstallIdPattern());
    QSet<QString> seen;
    // Fifty fresh identifiers must all fit the pattern and differ from one another.
    for (int i = 0; i < 50; ++i) {
        const QString id = UsageStore::CreateInstallId();
        EXPECT_EQ(id.size(), 23);
        EXPECT_TRUE(id.startsWith(QStringLiteral("lin")));
        EXPECT_TRUE(pattern.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
    // The pattern also accepts the win and mac prefixes, so an identifier made on another system
    // still validates.
    for (const char *id : {"win3f-0a1b2-c3d4e-5f607", "mac00-00000-00000-00000"})
        EXPECT_TRUE(pattern.match(QString::fromLatin1(id)).hasMatch()) << id;
    // Refused: an upper-case prefix, upper-case hex, a short last group, a misplaced dash and an
    // unknown prefix.
    for (const char *id :
         {"WIN3f-0a1b2-c3d4e-5f607", "lin3F-0a1b2-c3d4e-5f607", "lin3f-0a1b2-c3d4e-5f60",
          "lin3f0a1b2-c3d4e-5f6071", "bsd3f-0a1b2-c3d4e-5f607"})
        EXPECT_FALSE(pattern.match(QString::fromLatin1(id)).hasMatch()) << id;
}

TEST(UsageStore, UnwritableDirectoryFailsWithAnInputOutputError)
{
    StoreDirectory dir;
    // A file stands where the settings directory would go.
    writeBytes(dir.root() + QStringLiteral("/blocked"), "x");
    QString message;
    // The constructor fails with Io; the message starts with the directory-creation text.
    EXPECT_EQ(kindOf([&] { UsageStore(dir.root() + QStringLiteral("/blocked/data")); }, &message),
              TukError::Kind::Io);
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法创建配置目录："))) << message.toStdString();
}

TEST(UsageStore, FailedWriteLeavesTheFileAndNoTemporaryBehind)
{
    StoreDirectory dir;
    UsageStore store(dir.path());
    store.RegisterOpen();
    const QByteArray before = readBytes(dir.file());
    // The backup name is taken by a non-empty directory, so the replace cannot keep a backup.
    QFile::remove(dir.backup());
    ASSERT_TRUE(QDir().mkpath(dir.backup() + QStringLiteral("/inside")));
    // The replace fails with Io before the settings file is touched.
    EXPECT_EQ(kindOf([&] { store.RegisterOpen(); }), TukError::Kind::Io);
    EXPECT_EQ(readBytes(dir.file()), before);
    // The temporary written before the failed replace is removed.
    EXPECT_TRUE(entriesStartingWith(dir.path(), QStringLiteral("AppSetting.Json.tmp-")).isEmpty());
    // Once the obstacle is gone the store works again from the file on disk.
    ASSERT_TRUE(QDir(dir.backup()).removeRecursively());
    // Opens reaches 2, not 3, so the failed change was not kept in memory ahead of the file.
    store.RegisterOpen();
    EXPECT_EQ(store.Read().Opens, 2);
}
