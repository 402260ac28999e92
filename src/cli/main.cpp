// tukpress-cli: the headless front end for scripted batch runs.
#include "cli/CheckUpdateCommand.h"
#include "core/BuildConfig.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const helpText = R"(用法：tukpress-cli [--help] [--version]
       tukpress-cli check-update [--guid 安装标识]

TukPress 命令行批量压缩工具。

选项：
  --help      显示本帮助并退出
  --version   显示版本并退出

子命令：
  check-update  询问服务器是否有新版本和通知
)";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TukPress"));
    QCoreApplication::setApplicationVersion(tuk::build::version());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QStringLiteral("check-update"))
        return tuk::cli::RunCheckUpdateCommand(args.mid(1), out, err);
    if (args.isEmpty() || args.contains(QStringLiteral("--help"))) {
        out << QString::fromUtf8(helpText);
        return 0;
    }
    if (args.contains(QStringLiteral("--version"))) {
        out << "tukpress-cli " << tuk::build::version() << " (" << tuk::build::timestamp() << ")\n";
        return 0;
    }
    err << QStringLiteral("未知的参数：%1\n").arg(args.first());
    return 2;
}
