// The self-test's result files.
#include "selftest/SmokeReport.h"

#include "platform/TukError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tuk::selftest {

namespace {

// ClearOutcome removes exactly these four names, so any new result file must be added to its list
// too, or a stale copy from an earlier run would survive.
const QString resultFile = QStringLiteral("native-result.txt");
const QString upgradeFile = QStringLiteral("native-upgrade-result.txt");
const QString failureFile = QStringLiteral("native-failure.txt");
const QString toolsFile = QStringLiteral("bundled-tools.txt");

} // namespace

SmokeReport::SmokeReport(QString directory)
    : m_directory(std::move(directory))
{ }

QString SmokeReport::Path(const QString &fileName) const
{
    // QDir::filePath joins the name onto the folder, but returns the name unchanged when it is
    // already an absolute path.
    return QDir(m_directory).filePath(fileName);
}

void SmokeReport::WriteResult(const FirstHalfResult &result) const
{
    // The file has these lines in order: the fixed PASS line, the task status, its error (an empty
    // line when there is none), the counters line "Opens=…, Total=…, Success=…, SavedKB=…", the
    // GUID, and the task's last output, with no newline after it.
    Write(resultFile,
          QStringLiteral("PASS Native startup, task context menu, skip/restore, session option "
                         "inheritance, one-time replacement confirmation, original "
                         "filename/extension replacement, default paths, H264/AAC, full decode, "
                         "SSIM, settings/about\n")
              + result.Status + u'\n' + result.Error + QStringLiteral("\nOpens=")
              + QString::number(result.Opens) + QStringLiteral(", Total=")
              + QString::number(result.Total) + QStringLiteral(", Success=")
              + QString::number(result.Success) + QStringLiteral(", SavedKB=")
              + QString::number(result.SavedKb) + QStringLiteral("\nGUID=") + result.Guid + u'\n'
              + result.LastOutput);
}

void SmokeReport::WriteUpgradeResult() const
{
    // This is fixed text with no data from the run, so it only says that the second half was
    // reached without a failure.
    Write(upgradeFile,
          QStringLiteral("PASS process pause/resume, trim dialog, single trial keeps task pending "
                         "and source in place, PQ to BT.709 SDR with verified duration\n"));
}

void SmokeReport::WriteBundledTools(const QString &buildDate, const QString &ffmpeg,
                                    const QString &ffprobe) const
{
    // The three facts come first, then the PASS line, with no newline at the end.
    Write(toolsFile,
          QStringLiteral("Build date: ") + buildDate + QStringLiteral("\nFFmpeg: ") + ffmpeg
              + QStringLiteral("\nFFprobe: ") + ffprobe
              + QStringLiteral("\nPASS About avatar, build metadata and "
                               "successful-file count"));
}

void SmokeReport::WriteFailure(const QString &stage, const QString &text) const
{
    Write(failureFile, QStringLiteral("Stage: ") + stage + u'\n' + text);
}

void SmokeReport::ClearOutcome() const
{
    // Removing a file that is not there just returns false, which is ignored, so a first run in an
    // empty folder clears nothing and does not fail.
    for (const QString &name : {resultFile, upgradeFile, failureFile, toolsFile})
        QFile::remove(Path(name));
}

void SmokeReport::Write(const QString &fileName, const QString &text) const
{
    // The folder is created on every write, and its result is not checked; a folder that cannot be
    // made shows up as the open failing below.
    QDir().mkpath(m_directory);
    // QSaveFile writes to a temporary file and renames it only on commit, so a reader never sees
    // half a result, and a failed write leaves any earlier file as it was.
    QSaveFile file(Path(fileName));
    // If opening, writing or committing fails, a TukError::io is thrown naming the full path. An
    // uncommitted QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw TukError::io(QStringLiteral("无法写入自检结果：") + Path(fileName));
}

QString FileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end, and it also returns empty on a read error partway
    // through, so a partial hash is never returned.
    if (!hash.addData(&file))
        return {};
    // SHA-256 gives 32 bytes, so the text is always 64 characters when the read succeeds.
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace tuk::selftest
