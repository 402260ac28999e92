// The settings store: one checksummed settings file per user with a backup and recovery, a
// lock file that serialises every access in this and other processes, and nothing cached.
#pragma once

#include "storage/AppState.h"
#include "storage/ConfigEnvelope.h"
#include "storage/Usage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace tuk {

class FileLock;

class UsageStore
{
public:
    // Opens the store in `directory` (default: DefaultDirectory), creating the folder, and
    // checks the settings file, recovering it from its backup when needed. On the first start
    // it writes a new file, importing `legacyDatabase` first when that exists; with neither
    // argument given the older store's default location is used.
    explicit UsageStore(std::optional<QString> directory = std::nullopt,
                        std::optional<QString> legacyDatabase = std::nullopt);

    // The absolute settings directory.
    QString Directory() const { return m_directory; }
    QString FilePath() const;
    QString PresetDirectory() const;
    QString DebugFilePath() const;
    QString LockFilePath() const;

    // Documents + "TukPress".
    static QString DefaultDirectory();
    // Where the older program version kept its SQLite store.
    static QString DefaultLegacyDatabase();
    // The program's version with three components, "1.0.0" when it has none.
    static QString CurrentVersion();
    // Lower-case hex SHA-256 of the text's UTF-8 bytes.
    static QString Hash(const QString &text);
    // A new installation identifier such as "lin3f-0a1b2-c3d4e-5f607".
    static QString CreateInstallId();
    // The pattern every installation identifier matches.
    static const QString &InstallIdPattern();

    // Pending text for the user about a recovery or the first-start import; empty when none.
    QString Notice() const;
    void ClearNotice();

    // True when "debug.txt" holds the debug access code.
    bool DetectDebugMode() const;

    // Locked read-modify-write of the whole state; an exception from `change` writes nothing.
    void Change(const std::function<void(AppState &)> &change);
    // Locked read of the state, handed to `projection`.
    template<typename Projection>
    auto ReadState(Projection projection) -> decltype(projection(std::declval<const AppState &>()))
    {
        const AppState state = Snapshot();
        return projection(state);
    }

    void RegisterOpen();
    void RegisterExit(const WindowSettings &window);
    void RegisterAttempt();
    void RegisterSuccess(std::int64_t sourceBytes, std::int64_t outputBytes);
    WindowSettings LoadWindow();
    AppSettings LoadSettings();
    void SaveSettings(const AppSettings &settings);
    AppState Snapshot();
    Usage Read();

private:
    struct Loaded
    {
        ConfigEnvelope Envelope;
        AppState State;
    };

    FileLock Lock() const;
    Loaded Decode(const QString &path) const;
    Loaded Load();
    void Save(ConfigEnvelope &envelope, const AppState &state) const;
    void SetNotice(const QString &text);

    QString m_directory;
    mutable std::mutex m_noticeMutex;
    QString m_notice;
};

} // namespace tuk
