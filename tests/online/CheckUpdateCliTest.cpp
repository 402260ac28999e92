// "tukpress-cli check-update" end to end: the real program against a real local service.
#include "TestService.h"
#include "core/BuildConfig.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk::test;

namespace {

struct CliRun
{
    // Filled from the finished process; the exit code defaults to -1.
    int exitCode = -1;
    QString out;
    QString err;
};

// The CLI finds the service through TUKPRESS_SITE_URL. Passing an empty siteUrl sets that variable
// to empty, which the second test expects to be reported as an unconfigured site.
CliRun runCheckUpdate(const QString &siteUrl, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TUKPRESS_SITE_URL"), siteUrl);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TUK_CLI_PATH),
                  QStringList {QStringLiteral("check-update")} + args);
    EXPECT_TRUE(process.waitForStarted(10'000));
    // The service answers on this thread's event loop, so keep it running while the CLI waits.
    EXPECT_TRUE(waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 60'000));
    // Both output streams are read only after the process has exited.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A well-formed identifier passed with --guid, so the CLI does not use the settings store's own
// identifier.
const QString guid = QStringLiteral("lin3a-12345-abcde-00000");

} // namespace

TEST(CheckUpdateCli, ShowsTheAnswerOfTheConfiguredService)
{
    TestService service;
    // The answer offers a latest version, a warning version and two notices. The second notice's
    // link is not a web address.
    service.answer = [](const SeenRequest &) {
        return Answer {QHttpServerResponder::StatusCode::Ok, R"({"state":true,"config":{
            "ver.latest": "v999.1", "ver.msg": "修复若干问题", "ver.warn": "999.0",
            "push_1": "春季活动", "url_1": "https://news.example/spring",
            "push_2": "本地通知", "url_2": "file:///etc/passwd"}})"};
    };
    const CliRun run = runCheckUpdate(service.url(), {QStringLiteral("--guid"), guid});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The offered version is printed as three parts, so "v999.1" becomes "999.1.0".
    EXPECT_TRUE(run.out.contains(QStringLiteral("发现新版本：999.1.0"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("更新说明：修复若干问题")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("强制更新：是")));
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("通知 1：春季活动\n  链接：https://news.example/spring\n")));
    // A notice whose link is not a web address is still listed, with its link shown as none.
    EXPECT_TRUE(run.out.contains(QStringLiteral("通知 2：本地通知\n  链接：无\n")));

    // Exactly one request reaches the service. Its body is compared byte for byte, so key order
    // and spacing are part of what is checked.
    ASSERT_EQ(service.seen().size(), 1u);
    EXPECT_EQ(service.seen()[0].path, QStringLiteral("/server/tuk_press/"));
    EXPECT_EQ(service.seen()[0].body,
              QByteArray(R"({"guid":"lin3a-12345-abcde-00000","mod":0,"ver":")")
                  + tuk::build::version().toUtf8() + R"(","debug":0})");
}

TEST(CheckUpdateCli, SaysPlainlyWhenNothingCameOrNothingWasSent)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        // A 503 answer must give exit code 1 and the no-reply message. The request itself was
        // still made.
        return Answer {QHttpServerResponder::StatusCode::ServiceUnavailable, "{}"};
    };
    const CliRun failed = runCheckUpdate(service.url(), {QStringLiteral("--guid"), guid});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.contains(QStringLiteral("服务器没有答复"))) << failed.out.toStdString();
    EXPECT_EQ(service.seen().size(), 1u);

    // With the site variable empty, the CLI reports the unconfigured site and exits with 1.
    const CliRun unset = runCheckUpdate(QString(), {QStringLiteral("--guid"), guid});
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_TRUE(unset.out.contains(QStringLiteral("未配置站点地址"))) << unset.out.toStdString();

    // A malformed identifier is refused with exit code 2 before any request, so the service's
    // count stays at one.
    const CliRun badId = runCheckUpdate(service.url(), {QStringLiteral("--guid"), "not-an-id"});
    EXPECT_EQ(badId.exitCode, 2);
    EXPECT_EQ(service.seen().size(), 1u);
}

TEST(CheckUpdateCli, SendsTheInstallationOfTheUsersSettingsStore)
{
    // HOME and both XDG folders point into a temporary directory. The CLI therefore starts with a
    // fresh settings store and never touches the user's own.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TestService service;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TUKPRESS_SITE_URL"), service.url());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.filePath(QStringLiteral(".local/share")));
    process.setProcessEnvironment(environment);
    // Each call restarts the same QProcess with the same environment, and every run must exit with
    // 0.
    const auto run = [&process] {
        process.start(QStringLiteral(TUK_CLI_PATH), {QStringLiteral("check-update")});
        EXPECT_TRUE(process.waitForStarted(10'000));
        EXPECT_TRUE(
            waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 60'000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // The first two runs have no debug file. The third runs after the debug file is written.
    run();
    run();
    // The debug file of the settings folder marks the request.
    QFile debugFile(home.filePath(QStringLiteral("Documents/TukPress/debug.txt")));
    ASSERT_TRUE(debugFile.open(QIODevice::WriteOnly)) << debugFile.fileName().toStdString();
    // The file holds "code " followed by the build's debug code, which the next request is
    // expected to report as debug 1.
    debugFile.write("code " + tuk::build::debugCode().toUtf8() + "\n");
    debugFile.close();
    run();

    // Three runs must have made exactly three requests.
    ASSERT_EQ(service.seen().size(), 3u);
    const QJsonObject first = QJsonDocument::fromJson(service.seen()[0].body).object();
    const QString guid = first.value(QStringLiteral("guid")).toString();
    // An identifier the store generated reads "lin", then two hex digits, then three
    // dash-separated groups of five hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^lin[0-9a-f]{2}(-[0-9a-f]{5}){3}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    EXPECT_EQ(first.value(QStringLiteral("debug")).toInt(-1), 0);
    // The same installation both times: the identifier was kept in the store.
    EXPECT_EQ(service.seen()[1].body, service.seen()[0].body);
    const QJsonObject third = QJsonDocument::fromJson(service.seen()[2].body).object();
    EXPECT_EQ(third.value(QStringLiteral("guid")).toString(), guid);
    // The third request keeps the same identifier, and only the debug flag changes to 1.
    EXPECT_EQ(third.value(QStringLiteral("debug")).toInt(-1), 1);
}
