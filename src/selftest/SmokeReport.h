// The files the self-test leaves in its folder: the result of each half, the failure with the
// stage that was running, and the build and tool facts checked through the about dialog.
#pragma once

#include <QString>

#include <cstdint>

namespace tuk::selftest {

struct FirstHalfResult
{
    QString Status;
    QString Error;
    std::int64_t Opens = 0;
    std::int64_t Total = 0;
    std::int64_t Success = 0;
    std::int64_t SavedKb = 0;
    QString Guid;
    QString LastOutput;
};

class SmokeReport
{
public:
    explicit SmokeReport(QString directory);

    QString Path(const QString &fileName) const;

    void WriteResult(const FirstHalfResult &result) const;
    void WriteUpgradeResult() const;
    void WriteBundledTools(const QString &buildDate, const QString &ffmpeg,
                           const QString &ffprobe) const;
    // "Stage: " + stage + "\n" + the failure's full text.
    void WriteFailure(const QString &stage, const QString &text) const;
    // Removes the result files of an earlier run, so only this run's outcome is there.
    void ClearOutcome() const;

private:
    // UTF-8 without byte-order mark.
    void Write(const QString &fileName, const QString &text) const;

    QString m_directory;
};

// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
QString FileSha256(const QString &path);

} // namespace tuk::selftest
