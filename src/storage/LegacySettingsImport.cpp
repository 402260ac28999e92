// Reads the older version's SQLite store, read-only, through the SQLite C interface.
#include "storage/LegacySettingsImport.h"

#include "platform/DurableFile.h"
#include "platform/TukError.h"
#include "storage/DateTimeText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <functional>

namespace tuk {

namespace {

// The old store holds one statistics row and a few settings; a larger file is not one of ours.
constexpr qint64 maxDatabaseBytes = 64 * 1024 * 1024;
// Its queries take milliseconds; a database built to loop (a recursive view) is stopped.
constexpr std::chrono::seconds queryDeadline {5};

TukError migrationError(sqlite3 *db)
{
    const QString reason = db
        ? QString::fromUtf8(sqlite3_errmsg(db))
        : QCoreApplication::translate("LegacySettingsImport", "无法打开数据库");
    return TukError::io(QCoreApplication::translate("LegacySettingsImport", "旧配置迁移失败：")
                        + reason);
}

QString textColumn(sqlite3_stmt *statement, int column)
{
    const unsigned char *text = sqlite3_column_text(statement, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QStringLiteral("");
}

// Prepares, steps through every row and finalises one statement.
void run(sqlite3 *db, const char *sql, const std::function<void(sqlite3_stmt *)> &onRow)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw migrationError(db);
    }
    struct Finalizer
    {
        sqlite3_stmt *statement;
        ~Finalizer() { sqlite3_finalize(statement); }
    } finalizer {statement};
    for (;;) {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            if (onRow)
                onRow(statement);
            continue;
        }
        if (result == SQLITE_DONE)
            return;
        throw migrationError(db);
    }
}

// Copies the database and its write-ahead log or rollback journal, if any, into `folder` (so
// that SQLite completes or undoes an interrupted write in the copy) and returns the copy's
// path. SQLite is never pointed at the original: even a read-only connection writes the
// log's index file beside it, and a FIFO or device in its place would hang it. Only regular
// files of a bounded size are read.
QString copyOf(const QString &path, const QTemporaryDir &folder)
{
    const QString copy = folder.filePath(QStringLiteral("legacy.sqlite"));
    const auto put = [](const QString &from, const QString &to) {
        QByteArray bytes;
        try {
            bytes = DurableFile::readAll(from, maxDatabaseBytes);
        } catch (const TukError &e) {
            throw TukError::io(
                QCoreApplication::translate("LegacySettingsImport", "旧配置迁移失败：")
                + e.message());
        }
        QFile file(to);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw TukError::io(
                QCoreApplication::translate("LegacySettingsImport", "旧配置迁移失败：")
                + file.errorString());
    };
    put(path, copy);
    for (const QString suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (DurableFile::exists(path + suffix))
            put(path + suffix, copy + suffix);
    }
    return copy;
}

} // namespace

void LegacySettingsImport::Read(const QString &path, AppState &state)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw TukError::io(QCoreApplication::translate("LegacySettingsImport", "旧配置迁移失败：")
                           + folder.errorString());
    const QString copy = copyOf(path, folder);

    sqlite3 *db = nullptr;
    struct Closer
    {
        sqlite3 *&db;
        ~Closer()
        {
            if (db)
                sqlite3_close(db);
        }
    } closer {db};

    const QByteArray utf8Path = copy.toUtf8();
    if (sqlite3_open_v2(utf8Path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw migrationError(db);
    sqlite3_busy_timeout(db, 5000);
    auto deadline = std::chrono::steady_clock::now() + queryDeadline;
    sqlite3_progress_handler(
        db, 1000,
        [](void *end) {
            return std::chrono::steady_clock::now()
                    > *static_cast<const std::chrono::steady_clock::time_point *>(end)
                ? 1
                : 0;
        },
        &deadline);
    run(db, "BEGIN", nullptr);

    bool found = false;
    QString firstRunText;
    AppState next = state;
    run(db, "SELECT first_run,opens,total,success,saved_kb FROM usage WHERE id=1",
        [&](sqlite3_stmt *row) {
            found = true;
            firstRunText = textColumn(row, 0);
            next.RunCount = sqlite3_column_int64(row, 1);
            next.Statistics
                = StatisticsSettings {sqlite3_column_int64(row, 2), sqlite3_column_int64(row, 3),
                                      sqlite3_column_int64(row, 4)};
        });
    if (found) {
        const auto firstRun = DateTimeText::parse(firstRunText);
        if (!firstRun || !firstRun->isValid()) {
            const auto cause = std::make_exception_ptr(TukError::data(
                QCoreApplication::translate("LegacySettingsImport", "无法识别的首次运行时间：")
                + firstRunText));
            throw TukError::io(QCoreApplication::translate("LegacySettingsImport",
                                                           "无法迁移旧数据库，原文件已保留：")
                                   + path,
                               cause);
        }
        next.FirstRun = *firstRun;
    }
    const StatisticsSettings &stats = next.Statistics;
    if (!found || next.RunCount < 0 || stats.Total < 0 || stats.Success < 0
        || stats.Total < stats.Success || stats.SavedKb < 0)
        throw TukError::data(QCoreApplication::translate(
            "LegacySettingsImport", "旧数据库统计无效，已停止迁移，原文件未改动。"));

    run(db, "SELECT key,value FROM settings", [&](sqlite3_stmt *row) {
        const QString key = textColumn(row, 0);
        const QString value = textColumn(row, 1);
        if (key == QStringLiteral("ffmpeg"))
            next.Settings.Ffmpeg = value;
        else if (key == QStringLiteral("ffprobe"))
            next.Settings.Ffprobe = value;
        else if (key == QStringLiteral("custom1"))
            next.Settings.Custom1 = value;
        else if (key == QStringLiteral("custom2"))
            next.Settings.Custom2 = value;
        else if (key == QStringLiteral("custom3"))
            next.Settings.Custom3 = value;
    });
    run(db, "COMMIT", nullptr);
    state = next;
}

} // namespace tuk
