// "stats": the four usage figures of the about dialog.
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "core/FormatSize.h"

#include <QCoreApplication>

namespace tuk::cli {

int StatsCommand(const CliOptions &options, Console &console)
{
    CliSession session(options, console);
    const Usage usage = session.Store().Read();
    // FirstRun is shown in local time, and the same text is used in both the JSON and the plain
    // output.
    const QString installed
        = usage.FirstRun.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString saved = FormatSize::Units(usage.SavedKb, 1);
    // With Json set, one line carries both the raw SavedKb and its formatted form. Otherwise four
    // translated lines are printed. Either way the exit code is 0.
    if (options.Json) {
        console.Out(JsonLine()
                        .Add("FirstRun", installed)
                        .Add("Opens", usage.Opens)
                        .Add("Success", usage.Success)
                        .Add("SavedKb", usage.SavedKb)
                        .Add("Saved", saved)
                        .Text());
        return 0;
    }
    console.Out(QCoreApplication::translate("StatsCommand", "安装时间：") + installed);
    console.Out(QCoreApplication::translate("StatsCommand", "打开次数：")
                + QString::number(usage.Opens));
    console.Out(QCoreApplication::translate("StatsCommand", "编码文件：")
                + QString::number(usage.Success)
                + QCoreApplication::translate("StatsCommand", " 个"));
    console.Out(QCoreApplication::translate("StatsCommand", "累计压缩节省：") + saved);
    return 0;
}

} // namespace tuk::cli
