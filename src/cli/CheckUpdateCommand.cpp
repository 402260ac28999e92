// The check-update sub-command.
#include "cli/CheckUpdateCommand.h"

#include "cli/TerminalText.h"

#include "core/BuildConfig.h"
#include "online/SiteAddress.h"
#include "online/TukUsageReporter.h"
#include "platform/TukError.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

namespace tuk::cli {

namespace {

// Builds the expression once from the settings store's install-id pattern and reports whether it
// matches the given text. Whether the whole text must match depends on that pattern's own anchors.
bool isInstallId(const QString &text)
{
    static const QRegularExpression pattern(UsageStore::InstallIdPattern());
    return pattern.match(text).hasMatch();
}

void printNotice(QTextStream &out, int number, const ServerPush &push)
{
    // A notice with no text prints as the numbered "none" line, and its link is not looked at.
    if (push.Text.isEmpty()) {
        out << QCoreApplication::translate("CheckUpdateCommand", "通知 %1：无\n").arg(number);
        return;
    }
    out << QCoreApplication::translate("CheckUpdateCommand", "通知 %1：%2\n")
               .arg(number)
               .arg(TerminalText(push.Text));
    // The link line shows the address only when it is an http or https address. Any other value,
    // empty included, prints as "none".
    if (IsWebUrl(push.Url))
        out << QCoreApplication::translate("CheckUpdateCommand", "  链接：%1\n")
                   .arg(TerminalText(push.Url));
    else
        out << QCoreApplication::translate("CheckUpdateCommand", "  链接：无\n");
}

} // namespace

int CheckUpdate(const QString &guid, bool debug, QTextStream &out)
{
    // Both checks on the site address run before the reporter is built, so a missing or non-web
    // address returns 1 without sending any request.
    const QString site = SiteUrl();
    if (site.isEmpty()) {
        out << QCoreApplication::translate(
            "CheckUpdateCommand",
            "未配置站点地址（构建设置或环境变量 TUKPRESS_SITE_URL），没有发送任何请求。\n");
        return 1;
    }
    if (!IsWebUrl(site)) {
        out << QCoreApplication::translate(
                   "CheckUpdateCommand",
                   "站点地址无效：%1（须为 http 或 https 地址），没有发送任何请求。\n")
                   .arg(TerminalText(site));
        return 1;
    }
    out << QCoreApplication::translate("CheckUpdateCommand", "正在询问 %1 …\n")
               .arg(TerminalText(site));
    // Flushed so the asking line reaches the terminal before the blocking wait below.
    out.flush();

    TukUsageReporter reporter(guid, debug);
    // waitFor runs an event loop until the request task finishes, so this call blocks for the
    // whole request.
    const std::optional<TukServerData> answer = QCoro::waitFor(reporter.RequestAsync(0));
    reporter.Dispose();
    // Let the reporter's loops end before the program does.
    const QDeadlineTimer deadline(5000);
    // Dispose comes first. Then events are pumped in 50 ms slices until the reporter stops running
    // or five seconds pass, whichever comes first.
    while (reporter.IsRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // An empty optional is the only failure case seen here. It returns 1 only after the reporter
    // has been wound down above.
    if (!answer) {
        out << QCoreApplication::translate("CheckUpdateCommand",
                                           "服务器没有答复（网络不可用、超时或答复无效）。\n");
        return 1;
    }
    // A set LatestVersion is printed beside this build's version, with the release note, the
    // forced flag and the update page. An empty note is replaced by a fixed sentence.
    if (answer->LatestVersion) {
        out << QCoreApplication::translate("CheckUpdateCommand", "发现新版本：%1（当前版本 %2）\n")
                   .arg(answer->LatestVersion->ToString(3), build::version());
        out << QCoreApplication::translate("CheckUpdateCommand", "更新说明：%1\n")
                   .arg(answer->UpdateMessage.isEmpty() ? QCoreApplication::translate(
                            "CheckUpdateCommand", "服务器未提供本次更新说明。")
                                                        : TerminalLines(answer->UpdateMessage));
        out << QCoreApplication::translate("CheckUpdateCommand", "强制更新：%1\n")
                   .arg(answer->ForceUpdate
                            ? QCoreApplication::translate("CheckUpdateCommand", "是")
                            : QCoreApplication::translate("CheckUpdateCommand", "否"));
        out << QCoreApplication::translate("CheckUpdateCommand", "更新页面：%1/\n")
                   .arg(TerminalText(site));
    } else {
        out << QCoreApplication::translate("CheckUpdateCommand", "当前版本 %1 已是最新版本。\n")
                   .arg(build::version());
    }
    // Both notices print whether or not a newer version was found.
    printNotice(out, 1, answer->Push1);
    printNotice(out, 2, answer->Push2);
    return 0;
}

int CheckUpdateCommand(const CliOptions &options, Console &console)
{
    // Files and any parameter option (see ChangesOptions) are refused as usage errors before the
    // store or the network is touched.
    if (!options.Files.isEmpty())
        throw UsageError(
            QCoreApplication::translate("CheckUpdateCommand", "check-update 不接受文件：")
            + options.Files.first());
    if (options.ChangesOptions())
        throw UsageError(
            QCoreApplication::translate("CheckUpdateCommand", "check-update 不接受参数选项。"));
    QString guid = options.Guid;
    // debug stays false when --guid is given, because only the settings store decides it.
    bool debug = false;
    if (guid.isEmpty()) {
        // As the program does at start: the installation of this user's settings store.
        try {
            // An empty --settings-dir passes nullopt, which leaves the store at its default place.
            UsageStore store(options.SettingsDir.isEmpty() ? std::nullopt
                                                           : std::optional(options.SettingsDir));
            guid = store.Snapshot().GUID;
            debug = store.DetectDebugMode();
        } catch (const TukError &error) {
            console.Err(QCoreApplication::translate("CheckUpdateCommand", "无法读取设置：%1")
                            .arg(error.message()));
            return 1;
        }
    } else if (!isInstallId(guid)) {
        throw UsageError(
            QCoreApplication::translate("CheckUpdateCommand", "安装标识无效：%1").arg(guid));
    }
    QTextStream out(stdout);
    return CheckUpdate(guid, debug, out);
}

} // namespace tuk::cli
