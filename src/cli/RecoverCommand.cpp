// "recover": replacements of source files that did not finish, read from their journals in the
// settings folder. Journals the disk already answers are closed; --restore puts a backed-up
// source back where nothing else took its place; leftover temporary outputs in the folders the
// journals and the recent runs' logs name are removed.
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/TerminalText.h"
#include "core/EncodeLog.h"
#include "core/ReplacementJournal.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tuk::cli {

namespace {

// The folders a journal names: where its temporary outputs would have been left.
QStringList FoldersOf(const ReplacementJournal &j)
{
    QStringList folders;
    for (const QString &path : {j.Source, j.Output}) {
        if (path.isEmpty())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

} // namespace

int RecoverCommand(const CliOptions &options, Console &console)
{
    CliSession session(options, console);
    int open = 0;
    int failed = 0;
    QStringList swept;
    const auto sweep = [&](const QStringList &folders) {
        for (const QString &folder : folders) {
            if (swept.contains(folder))
                continue;
            swept << folder;
            for (const QString &removed : StaleTemporaries::Remove(folder)) {
                if (options.Json)
                    console.Out(JsonLine().Add("RemovedTemporary", removed).Text());
                else
                    console.Out(
                        QCoreApplication::translate("RecoverCommand", "已删除残留的临时输出：")
                        + TerminalText(removed));
            }
        }
    };
    // A run killed before it had a journal left its temporary output where its log says it
    // was writing.
    QStringList logged;
    for (const QString &target : EncoderService::LoggedTargets(
             QDir(session.Store().Directory()).filePath(QStringLiteral("logs"))))
        logged << QFileInfo(target).absolutePath();
    sweep(logged);
    for (const ReplacementJournal &j : ReplacementJournal::ReadAll(session.Store().Directory())) {
        if (j.IsClosed())
            continue;
        sweep(FoldersOf(j));
        ++open;
        const ReplacementRecovery::Finding finding = ReplacementRecovery::Inspect(j);
        QString action;
        if (!finding.ClosingState.isEmpty()) {
            // The disk already tells how this replacement ended: say so in the journal, which
            // then no longer shows up here.
            try {
                ReplacementRecovery::Close(j, finding.ClosingState);
                action = QCoreApplication::translate("RecoverCommand", "已结案：")
                    + finding.Whereabouts;
            } catch (const TukError &e) {
                ++failed;
                action = QCoreApplication::translate("RecoverCommand", "无法写入替换记录：")
                    + e.message();
            }
        } else if (options.Restore) {
            if (!ReplacementRecovery::CanRestore(j)) {
                action = QCoreApplication::translate(
                    "RecoverCommand",
                    "未恢复：只有在记录停在准备或已备份阶段、备份存在且原位置没有文件时才能恢复。");
            } else {
                try {
                    ReplacementRecovery::Restore(j);
                    action = QCoreApplication::translate("RecoverCommand", "已恢复：") + j.Source;
                } catch (const TukError &e) {
                    ++failed;
                    action = QCoreApplication::translate("RecoverCommand",
                                                         "恢复失败：无法把备份改回原文件名。")
                        + e.message();
                }
            }
        }
        if (options.Json) {
            JsonLine line;
            line.Add("Journal", j.Path)
                .Add("State", j.State)
                .Add("Source", j.Source)
                .Add("Backup", j.Backup)
                .Add("Output", j.Output)
                .Add("Whereabouts", finding.Whereabouts);
            if (!j.OriginalAt.isEmpty())
                line.Add("OriginalAt", j.OriginalAt);
            if (!action.isEmpty())
                line.Add("Action", action);
            console.Out(line.Text());
        } else {
            console.Out(TerminalText(j.Path));
            console.Out(QCoreApplication::translate("RecoverCommand", "  状态：")
                        + TerminalText(j.State));
            console.Out(QCoreApplication::translate("RecoverCommand", "  原文件：")
                        + TerminalText(j.Source));
            console.Out(QCoreApplication::translate("RecoverCommand", "  输出：")
                        + TerminalText(j.Output));
            console.Out(QStringLiteral("  ") + TerminalText(finding.Whereabouts));
            if (!action.isEmpty())
                console.Out(QStringLiteral("  ") + TerminalText(action));
        }
    }
    if (open == 0 && !options.Json)
        console.Out(QCoreApplication::translate("RecoverCommand", "没有未完成的替换。"));
    return failed ? 1 : 0;
}

} // namespace tuk::cli
