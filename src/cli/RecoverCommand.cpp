// "recover": replacements of source files that did not finish, read from their journals in the
// settings folder; --restore puts a backed-up source back where nothing else took its place.
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tuk::cli {

namespace {

struct Journal
{
    QString Path;
    QString Source;
    QString Backup;
    QString Output;
    QString State;
};

Journal ReadJournal(const QString &path)
{
    Journal journal;
    journal.Path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return journal;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QStringLiteral("SOURCE"))
            journal.Source = value;
        else if (key == QStringLiteral("BACKUP"))
            journal.Backup = value;
        else if (key == QStringLiteral("OUTPUT"))
            journal.Output = value;
        else if (key == QStringLiteral("STATE"))
            journal.State = value; // the last state written is the current one
    }
    return journal;
}

// Where the original material is now, as far as the files on disk tell.
QString Whereabouts(const Journal &j)
{
    const bool backup = QFileInfo::exists(j.Backup);
    const bool source = QFileInfo::exists(j.Source);
    if (backup)
        return QStringLiteral("原文件在备份：") + j.Backup;
    if (j.State == QStringLiteral("prepared") && source)
        return QStringLiteral("原文件仍在原位置：") + j.Source;
    if (source)
        return QStringLiteral("原位置现有文件（可能已是输出）：") + j.Source;
    return QStringLiteral("原位置和备份都没有文件");
}

bool CanRestore(const Journal &j)
{
    return (j.State == QStringLiteral("prepared")
            || j.State == QStringLiteral("original-backed-up"))
        && !j.Backup.isEmpty() && QFileInfo(j.Backup).isFile() && !QFileInfo::exists(j.Source);
}

} // namespace

int RecoverCommand(const CliOptions &options, Console &console)
{
    CliSession session(options, console);
    const QDir folder(QDir(session.Store().Directory()).filePath(QStringLiteral("replacements")));
    const QStringList names = folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    int open = 0;
    int failed = 0;
    for (const QString &name : names) {
        const Journal j = ReadJournal(folder.filePath(name));
        if (j.State == QStringLiteral("complete") || j.State == QStringLiteral("rolled-back"))
            continue;
        ++open;
        QString action;
        if (options.Restore) {
            if (!CanRestore(j)) {
                action = QStringLiteral(
                    "未恢复：只有在记录停在准备或已备份阶段、备份存在且原位置没有文件时才能恢复。");
            } else if (QFile::rename(j.Backup, j.Source)) {
                QFile journal(j.Path);
                if (journal.open(QIODevice::Append))
                    journal.write("STATE=rolled-back\n");
                action = QStringLiteral("已恢复：") + j.Source;
            } else {
                ++failed;
                action = QStringLiteral("恢复失败：无法把备份改回原文件名。");
            }
        }
        if (options.Json) {
            JsonLine line;
            line.Add("Journal", j.Path)
                .Add("State", j.State)
                .Add("Source", j.Source)
                .Add("Backup", j.Backup)
                .Add("Output", j.Output)
                .Add("Whereabouts", Whereabouts(j));
            if (!action.isEmpty())
                line.Add("Action", action);
            console.Out(line.Text());
        } else {
            console.Out(j.Path);
            console.Out(QStringLiteral("  状态：") + j.State);
            console.Out(QStringLiteral("  原文件：") + j.Source);
            console.Out(QStringLiteral("  输出：") + j.Output);
            console.Out(QStringLiteral("  ") + Whereabouts(j));
            if (!action.isEmpty())
                console.Out(QStringLiteral("  ") + action);
        }
    }
    if (open == 0 && !options.Json)
        console.Out(QStringLiteral("没有未完成的替换。"));
    return failed ? 1 : 0;
}

} // namespace tuk::cli
