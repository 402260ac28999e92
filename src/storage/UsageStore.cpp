// The settings store: locked, checksummed, durable reads and writes of the settings file.
#include "storage/UsageStore.h"

#include "core/BuildConfig.h"
#include "platform/DurableFile.h"
#include "platform/FileLock.h"
#include "platform/KnownFolders.h"
#include "platform/SystemTag.h"
#include "platform/TukError.h"
#include "storage/AppStateJson.h"
#include "storage/DateTimeText.h"
#include "storage/JsonSupport.h"
#include "storage/LegacySettingsImport.h"
#include "storage/SealedFile.h"
#include "storage/UsageStatistics.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tuk {

namespace {

const QString settingsFileName = QStringLiteral("AppSetting.Json");
const QString lockFileName = QStringLiteral("AppSetting.lock");
// Far above any real settings file or debug marker; a larger one is damage, not something to
// read into memory.
constexpr qint64 maxSettingsBytes = 8 * 1024 * 1024;
// Caps the debug marker read, so DetectDebugMode treats a larger debug.txt as absent rather than
// reading it.
constexpr qint64 maxDebugFileBytes = 64 * 1024;

QString recoveryNotice()
{
    return QCoreApplication::translate(
        "UsageStore",
        "配置校验失败，已从上一次有效备份恢复。损坏文件已保留在配置目录，最近一次写入可能丢失。");
}

// Wraps a JSON reason as a Data error and keeps the original exception as its cause; Load treats
// Data errors as grounds to fall back to the backup.
TukError unreadable(const QString &reason, std::exception_ptr cause = nullptr)
{
    return TukError::data(QCoreApplication::translate("UsageStore", "配置无法解析：") + reason,
                          std::move(cause));
}

SealedFile sealedSettings(const QString &path)
{
    return SealedFile(path, maxSettingsBytes);
}

} // namespace

UsageStore::UsageStore(std::optional<QString> directory, std::optional<QString> legacyDatabase)
{
    // Only a call with neither argument picks the default legacy database, so a caller passing
    // just a directory never triggers an import.
    const bool normalStart = !directory && !legacyDatabase;
    m_directory = QDir::cleanPath(QDir(directory.value_or(DefaultDirectory())).absolutePath());
    if (normalStart)
        legacyDatabase = DefaultLegacyDatabase();

    if (!QDir().mkpath(m_directory))
        throw TukError::io(QCoreApplication::translate("UsageStore", "无法创建配置目录：")
                           + m_directory);
    if (!QDir().mkpath(PresetDirectory()))
        throw TukError::io(QCoreApplication::translate("UsageStore", "无法创建预设目录：")
                           + PresetDirectory());

    // The lock is held until the constructor returns, so another process cannot create or recover
    // the file between the existence check and the first write below.
    const FileLock lock = Lock();
    // Either file counts as an existing store: a missing main file with a present backup still
    // goes through Load, which restores from the backup.
    if (DurableFile::exists(FilePath())
        || DurableFile::exists(FilePath() + QStringLiteral(".bak"))) {
        Load();
        return;
    }
    AppState state;
    QString importNotice;
    if (legacyDatabase && !legacyDatabase->isEmpty() && QFile::exists(*legacyDatabase)) {
        LegacySettingsImport::Read(*legacyDatabase, state);
        state.LegacyDatabase = *legacyDatabase;
        importNotice
            = QCoreApplication::translate("UsageStore", "已将旧版设置和统计迁移到：") + FilePath()
            + QCoreApplication::translate(
                  "UsageStore",
                  "。旧数据库及日志保持不动；请勿同时继续使用旧版，以免两边统计分开累积。");
    }
    // First start: a new envelope and the state, imported or default, are written before any
    // notice is set, so a failed write leaves no notice behind.
    ConfigEnvelope envelope = ConfigEnvelope::createNew();
    Save(envelope, state);
    if (!importNotice.isEmpty())
        SetNotice(importNotice);
}

QString UsageStore::FilePath() const
{
    return m_directory + u'/' + settingsFileName;
}

QString UsageStore::PresetDirectory() const
{
    return m_directory + QStringLiteral("/presets");
}

QString UsageStore::DebugFilePath() const
{
    return m_directory + QStringLiteral("/debug.txt");
}

QString UsageStore::LockFilePath() const
{
    return m_directory + u'/' + lockFileName;
}

QString UsageStore::DefaultDirectory()
{
    return QDir(KnownFolders::documents()).filePath(QStringLiteral("TukPress"));
}

QString UsageStore::DefaultLegacyDatabase()
{
    return QDir(KnownFolders::localAppData())
        .filePath(QStringLiteral("Fenwold/TukPress/usage.sqlite"));
}

QString UsageStore::CurrentVersion()
{
    QStringList parts = build::version().split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("1.0.0");
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 3).join(u'.');
}

QString UsageStore::Hash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString UsageStore::CreateInstallId()
{
    // The seed text is the millisecond clock followed by 32 random decimal digits; hashing it
    // twice gives 64 lower-case hex characters, of which 17 are used.
    QString text = QString::number(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < 32; ++i)
        text += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    const QString h = Hash(Hash(text));
    // With a three-letter system tag this makes 20 characters, which the next line splits into
    // four groups of five joined by dashes; the first group is the tag plus two hex digits, the
    // shape InstallIdPattern expects.
    const QString s = systemTag() + h.mid(3, 17);
    return s.mid(0, 5) + u'-' + s.mid(5, 5) + u'-' + s.mid(10, 5) + u'-' + s.mid(15, 5);
}

const QString &UsageStore::InstallIdPattern()
{
    static const QString pattern = QStringLiteral("^(win|mac|lin)[0-9a-f]{2}(-[0-9a-f]{5}){3}$");
    return pattern;
}

QString UsageStore::Notice() const
{
    std::lock_guard guard(m_noticeMutex);
    return m_notice;
}

void UsageStore::ClearNotice()
{
    std::lock_guard guard(m_noticeMutex);
    m_notice.clear();
}

void UsageStore::SetNotice(const QString &text)
{
    std::lock_guard guard(m_noticeMutex);
    m_notice = text;
}

bool UsageStore::DetectDebugMode() const
{
    QByteArray bytes;
    try {
        // Any TukError, including one for a missing or oversized file, means debug mode is off.
        bytes = DurableFile::readAll(DebugFilePath(), maxDebugFileBytes);
    } catch (const TukError &) {
        return false;
    }
    return QString::fromUtf8(bytes).contains(build::debugCode(), Qt::CaseSensitive);
}

void UsageStore::Change(const std::function<void(AppState &)> &change)
{
    // The lock spans load, change and save, so concurrent changes from this or another process
    // cannot lose each other's updates.
    const FileLock lock = Lock();
    Loaded loaded = Load();
    change(loaded.State);
    Save(loaded.Envelope, loaded.State);
}

void UsageStore::RegisterOpen()
{
    Change([](AppState &state) { UsageStatistics::recordOpen(state, DateTimeText::now()); });
}

void UsageStore::RegisterExit(const WindowSettings &window)
{
    Change([&window](AppState &state) {
        state.LastRun = DateTimeText::now();
        state.Window = window;
    });
}

void UsageStore::RegisterAttempt()
{
    Change([](AppState &state) { UsageStatistics::recordAttempt(state); });
}

void UsageStore::RegisterSuccess(std::int64_t sourceBytes, std::int64_t outputBytes)
{
    Change(
        [=](AppState &state) { UsageStatistics::recordSuccess(state, sourceBytes, outputBytes); });
}

WindowSettings UsageStore::LoadWindow()
{
    // Each loader takes the lock and rereads the file; nothing is cached between calls.
    return Snapshot().Window;
}

AppSettings UsageStore::LoadSettings()
{
    return Snapshot().Settings;
}

void UsageStore::SaveSettings(const AppSettings &settings)
{
    Change([&settings](AppState &state) { state.Settings = settings; });
}

AppState UsageStore::Snapshot()
{
    const FileLock lock = Lock();
    return Load().State;
}

Usage UsageStore::Read()
{
    return UsageStatistics::usageOf(Snapshot());
}

FileLock UsageStore::Lock() const
{
    return FileLock::acquire(LockFilePath());
}

UsageStore::Loaded UsageStore::Decode(const QString &path) const
{
    // SealedFile::Read yields the envelope and the payload bytes; its failures propagate
    // unchanged, and Load decides which of them allow a fallback.
    const SealedFile::Content sealed = sealedSettings(FilePath()).Read(path);

    AppStateJson::Result payload;
    try {
        // Only JSON type errors are rewrapped as Data errors; other exceptions from the reader
        // propagate as they are.
        payload = AppStateJson::read(sealed.Payload);
    } catch (const json::TypeError &e) {
        throw unreadable(e.message(), std::current_exception());
    }
    // A payload with no state is reported as a Data error, which sends Load to the backup.
    if (!payload.State)
        throw TukError::data(QCoreApplication::translate("UsageStore", "空配置内容"));

    const AppState &state = *payload.State;
    // A different schema is UnsupportedFormat rather than Data, so Load does not fall back to the
    // backup and the file stays as it is.
    if (state.Schema != 1)
        throw TukError(
            TukError::Kind::UnsupportedFormat,
            QCoreApplication::translate(
                "UsageStore", "配置格式版本不受支持，请使用匹配的新版程序。原文件未改动。"));

    static const QRegularExpression idPattern(InstallIdPattern());
    const StatisticsSettings &stats = state.Statistics;
    // Counts must be consistent: for example Total 5 with Success 6 fails, as do negative counts,
    // invalid run dates, a null Window, Settings or Statistics section, or a GUID not matching
    // InstallIdPattern.
    const bool valid = state.FirstRun.isValid() && state.LastRun.isValid() && state.RunCount >= 0
        && !payload.WindowNull && !payload.SettingsNull && !payload.StatisticsNull
        && stats.Total >= 0 && stats.Success >= 0 && stats.Total >= stats.Success
        && stats.SavedKb >= 0 && idPattern.match(state.GUID).hasMatch();
    if (!valid)
        throw TukError::data(
            QCoreApplication::translate("UsageStore", "配置内容无效或版本不受支持"));

    return {sealed.Envelope, state};
}

UsageStore::Loaded UsageStore::Load()
{
    std::exception_ptr first;
    try {
        return Decode(FilePath());
    } catch (const TukError &e) {
        // Only damage or a missing main file allows recovery; any other kind, such as
        // UnsupportedFormat, propagates without touching either file.
        if (e.kind() != TukError::Kind::Data && e.kind() != TukError::Kind::FileNotFound)
            throw;
        first = std::current_exception();
    }

    const QString backup = FilePath() + QStringLiteral(".bak");
    if (!DurableFile::exists(backup))
        throw TukError::data(
            QCoreApplication::translate("UsageStore", "配置损坏且没有可用备份，请恢复文件：")
                + FilePath(),
            first);
    // A failure here propagates with the main file still in place, since nothing has been moved
    // yet.
    Loaded restored = Decode(backup);
    // The damaged main file is moved aside by SealedFile::MoveAside before the backup's envelope
    // and state are written back to the main path.
    if (DurableFile::exists(FilePath()))
        sealedSettings(FilePath()).MoveAside();
    Save(restored.Envelope, restored.State);
    SetNotice(recoveryNotice());
    return restored;
}

void UsageStore::Save(ConfigEnvelope &envelope, const AppState &state) const
{
    sealedSettings(FilePath()).Write(envelope, AppStateJson::write(state));
}

} // namespace tuk
