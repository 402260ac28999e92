// Storage checks of the self-test.
#include "selftest/SmokeStorage.h"

#include "app/AppSession.h"
#include "selftest/SmokeRun.h"
#include "storage/UsageStore.h"
#include "storage/UserPresetOptions.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

namespace tuk::selftest {

SmokeStorage::SmokeStorage(SmokeRun &run)
    : m_run(run)
{ }

LoadedUserPreset SmokeStorage::SaveTestPreset()
{
    EncodeOptions options;
    options.Engine = Engine::Cpu;
    options.Codec = VideoCodec::H264;
    options.SetQuality(29, false);
    const QString pathTemplate = m_run.Template(QStringLiteral("preset_{name}.{f}"));
    // The preset is captured from these options together with the template; SaveTestPreset checks
    // only the name and quality when it reads them back.
    const UserPresetFile preset = UserPresetOptions::CapturePreset(
        PresetName(), options, true, true, true, pathTemplate, false, false, false);
    AppSession &session = m_run.Session();
    const LoadedUserPreset saved = session.SaveUserPreset(preset);
    Check(QFileInfo(saved.Path).isFile(), QStringLiteral("用户预设文件没有写入：") + saved.Path);

    // The list is reloaded so the checks read what came back from disk, not the object just saved.
    // The loop keeps the last entry whose path matches.
    session.ReloadUserPresets();
    const LoadedUserPreset *loaded = nullptr;
    for (const LoadedUserPreset &candidate : session.UserPresets())
        if (candidate.Path == saved.Path)
            loaded = &candidate;
    Check(loaded != nullptr, QStringLiteral("重新加载后找不到刚保存的用户预设"));
    const auto &sections = loaded->Value.Sections;
    // Each optional level, Sections and then Video, must be present before Quality is compared, so
    // a preset saved without a video section fails here instead of dereferencing nothing.
    Check(loaded->Value.Name == PresetName() && sections && sections->Video
              && sections->Video->Quality == Decimal(29),
          QStringLiteral("用户预设读回的质量不是29"));
    auto *chooser = m_run.Driver().AnyNamed<QComboBox>(QStringLiteral("preset"));
    Check(chooser != nullptr, QStringLiteral("找不到压缩预设选择框（preset）"));
    // A preset on disk is not enough: the window's "preset" combo box must also list it by name.
    Check(chooser->findText(PresetName()) >= 0,
          QStringLiteral("压缩预设列表没有显示刚保存的用户预设"));
    return *loaded;
}

QString SmokeStorage::LogFolder() const
{
    // The logs are kept under the usage store's directory, not the self-test folder.
    return QDir(m_run.Session().Store().Directory()).filePath(QStringLiteral("logs"));
}

void SmokeStorage::FillOldLogs()
{
    const QDir folder(LogFolder());
    Check(QDir().mkpath(folder.path()), QStringLiteral("无法创建日志目录：") + folder.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Numbers 0 to 10 make eleven files, padded to two digits. Each holds its number as text, so
    // old-05.log contains "5". CheckStatisticsAndLogs later expects exactly 10 *.log files in this
    // folder.
    for (int number = 0; number <= 10; ++number) {
        const QString name = QStringLiteral("old-%1.log").arg(number, 2, 10, QLatin1Char('0'));
        QFile file(folder.filePath(name));
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(QByteArray::number(number)) >= 0,
              QStringLiteral("无法写入旧日志：") + file.fileName());
        // The age is 60 × (30 − number) seconds in UTC, so old-00 is 1800 s (30 minutes) old,
        // old-05 is 1500 s, and old-10 is 1200 s (20 minutes).
        Check(file.setFileTime(now.addSecs(-60 * (30 - number)), QFileDevice::FileModificationTime),
              QStringLiteral("无法设置旧日志的修改时间：") + file.fileName());
    }
}

void SmokeStorage::CheckLegacyFixture()
{
    const QString fixture = m_run.File(QStringLiteral("legacy-fixture.sqlite"));
    // Without the fixture file this check is skipped silently; it is not a failure.
    if (!QFileInfo::exists(fixture))
        return;
    // A fresh store every run, so the import really runs.
    QDir migration(m_run.File(QStringLiteral("migration-data")));
    Check(!migration.exists() || migration.removeRecursively(),
          QStringLiteral("无法清理上次的迁移目录：") + migration.path());
    // The store is opened on the emptied folder with the fixture as its import source. Read must
    // then give exactly 7 opens, 3 encodes, 2 successes and 5'368'709'120 KB saved.
    UsageStore store(migration.path(), fixture);
    const Usage usage = store.Read();
    Check(usage.Opens == 7 && usage.Total == 3 && usage.Success == 2
              && usage.SavedKb == 5'368'709'120LL,
          QStringLiteral("旧数据库迁移后的统计不符：打开%1次、编码%2次、成功%3次、节省%4KB")
              .arg(usage.Opens)
              .arg(usage.Total)
              .arg(usage.Success)
              .arg(usage.SavedKb));
    // Custom path 2 must also have been carried over from the fixture.
    const QString custom2 = store.LoadSettings().Custom2;
    Check(custom2 == QStringLiteral("项目甲"),
          QStringLiteral("旧数据库迁移后的自定义路径2不是“项目甲”：") + custom2);
}

void SmokeStorage::CheckRestoredGeometry(const WindowSettings &stored)
{
    // Only a stored normal-state window with a position is compared. A first run, or a maximized
    // window, passes without any check.
    if (!stored.HasPosition || stored.Maximized)
        return;
    const QWidget &window = m_run.Window();
    // The position is kept in screen pixels, the size in device-independent ones.
    const qreal ratio = window.screen() ? window.screen()->devicePixelRatio() : 1.0;
    // With a ratio of 1.5, a window at x = 100 is compared as 150. The size is not scaled; it is
    // compared with the stored width and height, each rounded.
    const QPoint position(qRound(window.x() * ratio), qRound(window.y() * ratio));
    const QSize size = window.size();
    Check(size == QSize(qRound(stored.Width), qRound(stored.Height))
              && position == QPoint(stored.X, stored.Y),
          QStringLiteral("窗口没有恢复上次的位置和大小：应为 %1×%2 于 (%3, %4)，实为 %5×%6 于 "
                         "(%7, %8)")
              .arg(stored.Width)
              .arg(stored.Height)
              .arg(stored.X)
              .arg(stored.Y)
              .arg(size.width())
              .arg(size.height())
              .arg(position.x())
              .arg(position.y()));
}

void SmokeStorage::CheckStatisticsAndLogs()
{
    const Usage usage = m_run.Session().Store().Read();
    // At least one encode and one success are required, so the queue run in the walk must have
    // been counted before this.
    Check(usage.Total >= 1 && usage.Success >= 1,
          QStringLiteral("统计没有记录编码：共%1次、成功%2次").arg(usage.Total).arg(usage.Success));
    const QStringList logs
        = QDir(LogFolder()).entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden);
    Check(logs.size() == 10,
          QStringLiteral("日志目录应只保留10个日志，实有%1个：%2")
              .arg(logs.size())
              .arg(logs.join(QStringLiteral("、"))));
}

} // namespace tuk::selftest
