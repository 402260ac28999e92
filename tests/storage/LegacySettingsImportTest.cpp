// Import of the older version's SQLite store, on fixture databases built here through the
// SQLite C interface.
#include "StorageTestSupport.h"

#include "platform/TukError.h"
#include "storage/LegacySettingsImport.h"
#include "support/NonRegularFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

using namespace tuk;
using namespace tuk::test;

namespace {

// Creates a database at `path` by running `sql`.
void makeDatabase(const QString &path, const char *sql)
{
    // sqlite3_open creates the file when it is absent and opens it when it exists, so a second
    // call on the same path adds to what the first left; FailedImportWritesNothingAndIsTriedAgain
    // relies on this.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // sqlite3_exec runs the statements of the script in order and stops at the first error; that
    // error is only an EXPECT, so the message is freed and the handle closed below either way.
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// One usage row with id 1 and a settings table holding a key given twice, one written in upper
// case, one with a NULL value and one that is not imported; saved_kb 5368709120 does not fit in 32
// bits, so it is only read back whole when the reader uses 64-bit integers.
const char *const goodDatabase = R"(
    CREATE TABLE usage (id INTEGER PRIMARY KEY, first_run TEXT, opens INTEGER, total INTEGER,
                        success INTEGER, saved_kb INTEGER);
    INSERT INTO usage VALUES (1, '2023-05-06 07:08:09', 7, 3, 2, 5368709120);
    CREATE TABLE settings (key TEXT, value TEXT);
    INSERT INTO settings VALUES ('custom2', '项目甲');
    INSERT INTO settings VALUES ('ffmpeg', 'C:\tools\old.exe');
    INSERT INTO settings VALUES ('ffmpeg', '/opt/ffmpeg');
    INSERT INTO settings VALUES ('FFPROBE', '/ignored');
    INSERT INTO settings VALUES ('custom3', NULL);
    INSERT INTO settings VALUES ('lut1', '/not/imported.cube');
)";

// Runs the import and returns the thrown TukError's message, filling `kind` when asked; when
// nothing is thrown it returns "no error", which matches none of the expected prefixes, so the
// caller's check fails.
QString importError(const QString &path, TukError::Kind *kind = nullptr)
{
    // The copy taken before the call is what the catch compares against, so Read must throw before
    // it writes any member into `state`.
    AppState state;
    const AppState before = state;
    try {
        LegacySettingsImport::Read(path, state);
    } catch (const TukError &e) {
        EXPECT_EQ(state, before); // a failed import leaves the state alone
        if (kind)
            *kind = e.kind();
        return e.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(LegacySettingsImport, ReadsStatisticsAndKnownSettings)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("usage.sqlite"));
    makeDatabase(path, goodDatabase);
    // Size and modification time taken before the import are compared after it, which shows Read
    // only reads the old store.
    const QFileInfo before(path);

    AppState state;
    // `fresh` keeps a new AppState's defaults, so comparing GUID and LastRun against it shows the
    // import leaves alone the members that have no counterpart in the old store.
    const AppState fresh = state;
    // Set before the import so that the NULL custom3 row is seen emptying a member that had a
    // value, not just leaving an empty default.
    state.Settings.Custom3 = QStringLiteral("will be emptied");
    LegacySettingsImport::Read(path, state);
    // RunCount comes from the opens column; Statistics takes total, success and saved_kb in that
    // order, 3, 2 and 5368709120.
    EXPECT_EQ(state.RunCount, 7);
    EXPECT_EQ(state.Statistics, (StatisticsSettings {3, 2, 5368709120}));
    // first_run has no zone in the old store; turned to local time and formatted, it gives back
    // the same text.
    EXPECT_EQ(state.FirstRun.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2023-05-06 07:08:09"));
    EXPECT_EQ(state.Settings.Custom2, QStringLiteral("项目甲"));
    // Two 'ffmpeg' rows: the later one, '/opt/ffmpeg', is the one kept, while 'FFPROBE' in upper
    // case and 'lut1' leave their members empty.
    EXPECT_EQ(state.Settings.Ffmpeg, QStringLiteral("/opt/ffmpeg"));
    EXPECT_EQ(state.Settings.Ffprobe, QStringLiteral(""));
    EXPECT_EQ(state.Settings.Custom3, QStringLiteral(""));
    EXPECT_EQ(state.Settings.Lut1, QStringLiteral(""));
    EXPECT_EQ(state.GUID, fresh.GUID);
    EXPECT_EQ(state.LastRun, fresh.LastRun);

    const QFileInfo after(path);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified());
}

TEST(LegacySettingsImport, RefusesBadDatabasesWithTheirMessages)
{
    QTemporaryDir temp;
    const QString statsInvalid = QStringLiteral("旧数据库统计无效，已停止迁移，原文件未改动。");
    // Data is expected only where the usage row is missing or its numbers break a rule (success 3
    // above total 2, saved_kb -5); missing tables, an unreadable date and bytes that are no
    // database all give Io.
    const struct
    {
        const char *name;
        const char *sql; // null: the file gets `bytes` instead
        QByteArray bytes;
        QString message; // a prefix
        TukError::Kind kind;
    } cases[] = {
        {"no-row",
         R"(CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER, total INTEGER,
                       success INTEGER, saved_kb INTEGER);
                     INSERT INTO usage VALUES (2, '2023-01-01', 1, 1, 1, 1);
                     CREATE TABLE settings (key TEXT, value TEXT);)",
         {},
         statsInvalid,
         TukError::Kind::Data},
        {"success-over-total",
         R"(CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER,
                       total INTEGER, success INTEGER, saved_kb INTEGER);
                     INSERT INTO usage VALUES (1, '2023-01-01', 1, 2, 3, 0);
                     CREATE TABLE settings (key TEXT, value TEXT);)",
         {},
         statsInvalid,
         TukError::Kind::Data},
        {"negative-saved",
         R"(CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER,
                       total INTEGER, success INTEGER, saved_kb INTEGER);
                     INSERT INTO usage VALUES (1, '2023-01-01', 1, 2, 1, -5);)",
         {},
         statsInvalid,
         TukError::Kind::Data},
        {"no-settings",
         R"(CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER,
                       total INTEGER, success INTEGER, saved_kb INTEGER);
                     INSERT INTO usage VALUES (1, '2023-01-01', 1, 2, 1, 0);)",
         {},
         QStringLiteral("旧配置迁移失败：no such table: settings"),
         TukError::Kind::Io},
        {"no-usage",
         "CREATE TABLE settings (key TEXT, value TEXT);",
         {},
         QStringLiteral("旧配置迁移失败：no such table: usage"),
         TukError::Kind::Io},
        {"not-a-date",
         R"(CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER,
                       total INTEGER, success INTEGER, saved_kb INTEGER);
                     INSERT INTO usage VALUES (1, 'last spring', 1, 2, 1, 0);
                     CREATE TABLE settings (key TEXT, value TEXT);)",
         {},
         QStringLiteral("无法迁移旧数据库，原文件已保留："),
         TukError::Kind::Io},
        {"garbage", nullptr, QByteArray(4096, 'x'), QStringLiteral("旧配置迁移失败："),
         TukError::Kind::Io},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file named after it, so a case never reads what an earlier one left.
        const QString path = temp.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        if (c.sql)
            makeDatabase(path, c.sql);
        else
            writeBytes(path, c.bytes);
        // The bytes read before the import are compared after it: even a refused import must not
        // change the file.
        const QByteArray content = readBytes(path);
        TukError::Kind kind {};
        const QString message = importError(path, &kind);
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(readBytes(path), content);
        // Only this case checks the whole message, which ends with the path of the file that was
        // kept.
        if (QString::fromLatin1(c.name) == QStringLiteral("not-a-date")) {
            EXPECT_EQ(message, QStringLiteral("无法迁移旧数据库，原文件已保留：") + path);
        }
    }
}

TEST(LegacySettingsImport, DatabaseInWriteAheadModeIsReadWithItsLogAndLeftAsItWas)
{
    // The older program still has the database open: its last changes are only in the log.
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("usage.sqlite"));
    // The writer stays open until the very end; in WAL mode, closing the last connection normally
    // checkpoints the log into the database and removes the -wal file, which would undo what this
    // test sets up.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
    const auto exec = [writer](const char *sql) {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    };
    // WAL mode with automatic checkpoints turned off keeps every change in the -wal file, so the
    // UPDATE to 9 lives only in the log, and RunCount 9 shows the reader applied it.
    exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    exec(goodDatabase);
    exec("UPDATE usage SET opens = 9 WHERE id = 1;");
    // The database, its write-ahead log and its shared-memory index; all three must exist before
    // the import and be unchanged after it.
    const QStringList files = {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    QList<QByteArray> bytes;
    QList<QDateTime> times;
    for (const QString &file : files) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        bytes << readBytes(file);
        times << QFileInfo(file).lastModified();
    }

    AppState state;
    LegacySettingsImport::Read(path, state);
    EXPECT_EQ(state.RunCount, 9);
    EXPECT_EQ(state.Settings.Custom2, QStringLiteral("项目甲"));
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        EXPECT_TRUE(readBytes(files[i]) == bytes[i]);
        EXPECT_EQ(QFileInfo(files[i]).lastModified(), times[i]);
    }
    // Exactly the three files recorded above: the import left nothing of its own in the folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 3);
    sqlite3_close(writer);
}

TEST(LegacySettingsImport, RefusesNonRegularFilesAndQueriesThatNeverEnd)
{
    QTemporaryDir temp;
    for (const auto &special : tuk::testing::nonRegularFiles) {
        SCOPED_TRACE(special.what);
        // Slashes in `what` become underscores, so the name stays a single file inside the
        // temporary folder.
        const QString path = temp.filePath(QString::fromLatin1(special.what).replace(u'/', u'_'));
        ASSERT_TRUE(special.make(path));
        TukError::Kind kind {};
        const QString message = importError(path, &kind);
        EXPECT_TRUE(message.startsWith(QStringLiteral("旧配置迁移失败：")))
            << message.toStdString();
        EXPECT_EQ(kind, TukError::Kind::Io);
    }

    // A view that counts for ever in place of the statistics table.
    const QString endless = temp.filePath(QStringLiteral("endless.sqlite"));
    // The view counts up from 2 without end, so a search for the row with id 1 never finds it and
    // never finishes; the import must still end with an Io error.
    makeDatabase(endless, R"(
        CREATE VIEW usage AS
            WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n)
            SELECT i AS id, '2023-01-01' AS first_run, 1 AS opens, 1 AS total, 1 AS success,
                   1 AS saved_kb FROM n;
        CREATE TABLE settings (key TEXT, value TEXT);)");
    TukError::Kind kind {};
    const QString message = importError(endless, &kind);
    EXPECT_TRUE(message.startsWith(QStringLiteral("旧配置迁移失败："))) << message.toStdString();
    EXPECT_EQ(kind, TukError::Kind::Io);
}

TEST(LegacySettingsImport, FirstStartImportsOnceAndTellsTheUser)
{
    QTemporaryDir temp;
    const QString legacy = temp.filePath(QStringLiteral("usage.sqlite"));
    makeDatabase(legacy, goodDatabase);
    StoreDirectory dir;
    {
        // The first store lives in its own scope, so it is destroyed before the second store opens
        // the same folder.
        UsageStore store(dir.path(), legacy);
        EXPECT_EQ(
            store.Notice(),
            QStringLiteral("已将旧版设置和统计迁移到：") + store.FilePath()
                + QStringLiteral(
                    "。旧数据库及日志保持不动；请勿同时继续使用旧版，以免两边统计分开累积。"));
        const AppState state = store.Snapshot();
        // The store records which legacy file it imported from.
        EXPECT_EQ(state.LegacyDatabase, legacy);
        EXPECT_EQ(state.RunCount, 7);
        EXPECT_EQ(state.Settings.Custom2, QStringLiteral("项目甲"));
    }
    // A later start does not import again.
    UsageStore again(dir.path(), legacy);
    EXPECT_TRUE(again.Notice().isEmpty());
    again.RegisterOpen();
    EXPECT_EQ(again.Read().Opens, 8);
}

TEST(LegacySettingsImport, FailedImportWritesNothingAndIsTriedAgain)
{
    QTemporaryDir temp;
    const QString legacy = temp.filePath(QStringLiteral("usage.sqlite"));
    // A usage table with no row and no settings table, so the import is refused.
    makeDatabase(legacy,
                 "CREATE TABLE usage (id INTEGER, first_run TEXT, opens INTEGER, "
                 "total INTEGER, success INTEGER, saved_kb INTEGER);");
    StoreDirectory dir;
    // The refused import makes the constructor throw, and neither the store file nor its backup is
    // written.
    EXPECT_THROW(UsageStore(dir.path(), legacy), TukError);
    EXPECT_FALSE(QFile::exists(dir.file()));
    EXPECT_FALSE(QFile::exists(dir.backup()));

    // Adding the missing row and table to the same file; first_run is written here in ISO form
    // with a Z zone.
    makeDatabase(legacy,
                 "INSERT INTO usage VALUES (1, '2023-01-01T00:00:00Z', 4, 0, 0, 0);"
                 "CREATE TABLE settings (key TEXT, value TEXT);");
    UsageStore store(dir.path(), legacy);
    // Opens 4 shows the import was tried again, since the failed first start left no store behind.
    EXPECT_EQ(store.Read().Opens, 4);

    // A missing legacy file is simply not imported.
    StoreDirectory other;
    // A legacy path that does not exist gives no notice and a null LegacyDatabase, not just an
    // empty one.
    UsageStore fresh(other.path(), temp.filePath(QStringLiteral("absent.sqlite")));
    EXPECT_TRUE(fresh.Notice().isEmpty());
    EXPECT_TRUE(fresh.Snapshot().LegacyDatabase.isNull());
}
