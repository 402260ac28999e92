// The service client against a real HTTP server on 127.0.0.1: what is sent, and what comes of
// each kind of answer or failure.
#include "online/TukAppServer.h"

#include "TestService.h"
#include "core/BuildConfig.h"
#include "support/AwaitTask.h"
#include "support/TestPrinters.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tuk;
using namespace tuk::test;
using namespace std::chrono_literals;

namespace {

// The bodies posted in the checks below are compared byte for byte against this identifier.
const QString guid = QStringLiteral("lin3a-12345-abcde-00000");

// Drives one TukToServer call to completion through Await and returns its result. mod and debug go
// into the posted body, and the default stop token never stops.
std::optional<TukServerData> ask(TukAppServer &server, int mod = 0, bool debug = false,
                                 std::stop_token cancel = {})
{
    return tuk::test::Await(server.TukToServer(guid, mod, debug, cancel));
}

} // namespace

TEST(TukAppServer, PostsExactlyTheRequestRecordWithTheDocumentedHeaders)
{
    TestService service;
    QNetworkAccessManager manager;
    TukAppServer server(service.url(), &manager);
    // The second call differs in mod and debug, so the bodies show the flag written as 1 versus 0.
    ASSERT_TRUE(ask(server, 0, false));
    ASSERT_TRUE(ask(server, 8, true));

    ASSERT_EQ(service.seen().size(), 2u);
    const SeenRequest &first = service.seen()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, QStringLiteral("/server/tuk_press/"));
    // The body is expected exactly: guid, mod, ver from build::version() and debug as an integer,
    // in that order and without spaces.
    EXPECT_EQ(first.body,
              QByteArray(R"({"guid":"lin3a-12345-abcde-00000","mod":0,"ver":")")
                  + build::version().toUtf8() + R"(","debug":0})");
    EXPECT_EQ(service.seen()[1].body,
              QByteArray(R"({"guid":"lin3a-12345-abcde-00000","mod":8,"ver":")")
                  + build::version().toUtf8() + R"(","debug":1})");
    EXPECT_EQ(first.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(first.header("Accept"), "application/json");

    const QString agent = QString::fromUtf8(first.header("User-Agent"));
    // Expected User-Agent layout: product and version, then a parenthesised platform part of a
    // capitalised word with digits or dots, then x64 and a field free of semicolons and
    // parentheses, then the service URL after a plus sign in parentheses.
    const QRegularExpression layout(
        QStringLiteral("^TukPress/%1 \\([A-Z][a-z]+[0-9.]+x64; [^;()]+\\) "
                       "\\(\\+%2\\)$")
            .arg(QRegularExpression::escape(build::version()),
                 QRegularExpression::escape(service.url())));
    EXPECT_TRUE(layout.match(agent).hasMatch()) << agent.toStdString();
    // UserAgent() must return the very string that was sent.
    EXPECT_EQ(first.header("User-Agent"), server.UserAgent());

    // Nothing about the user's files or settings travels in any header either.
    for (const auto &[name, value] : first.headers) {
        // Header names are compared in lower case because HTTP names are case-insensitive. Any
        // header outside this list fails the test.
        const QByteArray key = name.toLower();
        EXPECT_TRUE(key == "host" || key == "content-type" || key == "content-length"
                    || key == "accept" || key == "user-agent" || key == "connection"
                    || key == "accept-encoding" || key == "accept-language")
            << name.constData();
    }
}

TEST(TukAppServer, ReadsTheAnswerOfTheService)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        // state is the string "TRUE" and ver.latest is the JSON number 999.10, which is read from
        // its text as 999.10.0.0.
        return Answer {QHttpServerResponder::StatusCode::Ok, R"({"state":"TRUE","config":{
            "ver.latest": 999.10, "ver.msg": "新功能", "ver.warn": "v999.0",
            "push_1": "公告", "url_1": "ftp://host/x", "push_2": "", "url_2": "https://b.example/"}})"};
    };
    // Built without a network manager argument, relying on the constructor's default.
    TukAppServer server(service.url());
    const auto data = ask(server);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->LatestVersion, (NormalizedVersion {{999, 10, 0, 0}}));
    // 999.0 is above the running build, so ForceUpdate is expected to be set.
    EXPECT_TRUE(data->ForceUpdate); // the running version is not above 999.0
    EXPECT_EQ(data->UpdateMessage, QStringLiteral("新功能"));
    EXPECT_EQ(data->Push1, (ServerPush {QStringLiteral("公告"), QStringLiteral("ftp://host/x")}));
    // Push1.Url keeps the ftp address as sent. IsWebUrl is what tells it apart from a web link.
    EXPECT_FALSE(IsWebUrl(data->Push1.Url));
    EXPECT_TRUE(data->Push2.Text.isEmpty());
}

TEST(TukAppServer, EveryFailedAnswerIsNoAnswer)
{
    using Status = QHttpServerResponder::StatusCode;
    const struct
    {
        Status status;
        const char *body;
    } cases[] = {
        {Status::InternalServerError, R"({"state":true,"config":{}})"},
        {Status::NotFound, R"({"state":true,"config":{}})"},
        {Status::Ok, R"({"state":true,"config":{)"},
        {Status::Ok, "<html>busy</html>"},
        {Status::Ok, R"({"state":true})"},
        {Status::Ok, R"({"state":1,"config":{}})"},
    };
    TestService service;
    TukAppServer server(service.url());
    for (const auto &c : cases) {
        // c is captured by reference. The lambda is replaced on each pass before ask runs, so the
        // reference is only used while c is alive.
        service.answer = [&c](const SeenRequest &) {
            return Answer {c.status, c.body};
        };
        EXPECT_FALSE(ask(server)) << c.body;
    }
    // Exactly one request per case: a failed answer is not retried.
    EXPECT_EQ(service.seen().size(), std::size(cases));
}

TEST(TukAppServer, AnswersLargerThanAMegabyteAreNoAnswer)
{
    // A valid answer padded to the limit counts; one byte more, or far more, is no answer.
    const auto padded = [](qsizetype size) {
        // head.size() counts UTF-8 bytes, so the multi-byte text counts toward the size. The
        // filler is size minus head minus the 2 closing bytes, so the body is exactly size bytes
        // and the 1 MiB limit is inclusive.
        const QByteArray head = R"({"state":true,"config":{"push_1":"公告"},"pad":")";
        return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
    };
    TestService service;
    TukAppServer server(service.url());
    const struct
    {
        QByteArray body;
        bool answered;
    } cases[] = {
        {padded(1024 * 1024), true},
        {padded(1024 * 1024 + 1), false},
        {padded(8 * 1024 * 1024), false},
    };
    for (const auto &c : cases) {
        service.answer = [&c](const SeenRequest &) {
            return Answer {QHttpServerResponder::StatusCode::Ok, c.body};
        };
        EXPECT_EQ(ask(server).has_value(), c.answered) << c.body.size();
    }
}

TEST(TukAppServer, FollowsRedirectsWithinTheServiceOnly)
{
    TestService elsewhere;
    TestService service;
    // /moved/ gets a real answer. Any other path gets a 307: to /moved/ on the same service when
    // the body has mod 1, otherwise to the other service's URL, which is on a different port.
    service.answer = [&elsewhere](const SeenRequest &request) {
        if (request.path == QStringLiteral("/moved/"))
            return Answer {QHttpServerResponder::StatusCode::Ok,
                           R"({"state":true,"config":{"push_1":"同站"}})"};
        const QByteArray target = request.body.contains(R"("mod":1)")
            ? "/moved/"
            : elsewhere.url().toUtf8() + "/server/tuk_press/";
        return Answer {
            QHttpServerResponder::StatusCode::TemporaryRedirect, {}, 0, {{"Location", target}}};
    };
    TukAppServer server(service.url());

    // Another port is another origin: the identifier is not sent there.
    EXPECT_FALSE(ask(server, 0));
    // Gives a stray redirected request time to reach the other service before checking that none
    // arrived.
    processEventsFor(100);
    EXPECT_TRUE(elsewhere.seen().empty());

    const auto data = ask(server, 1);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Push1.Text, QStringLiteral("同站"));
    // Three requests: the mod 0 call whose cross-origin redirect was refused, the mod 1 call, and
    // the followed POST to /moved/.
    ASSERT_EQ(service.seen().size(), 3u);
    EXPECT_EQ(service.seen()[2].method, "POST");
    // A 307 keeps the method and body, so the followed request repeats the body byte for byte.
    EXPECT_EQ(service.seen()[2].body, service.seen()[1].body);
}

TEST(TukAppServer, SendsNothingForBlankIdentifierHighEventOrNoSiteAddress)
{
    TestService service;
    TukAppServer server(service.url());
    // An identifier of only whitespace is refused before anything is sent, and so is event 10.
    EXPECT_FALSE(tuk::test::Await(server.TukToServer(QStringLiteral(" \t"), 0, false)));
    EXPECT_FALSE(ask(server, 10));
    // An empty address, one without a scheme and an ftp one all leave the client unconfigured.
    for (const char *site : {"", "127.0.0.1", "ftp://127.0.0.1"}) {
        TukAppServer unset {QString::fromLatin1(site)};
        EXPECT_FALSE(unset.IsConfigured()) << site;
        EXPECT_FALSE(ask(unset)) << site;
    }
    processEventsFor(100);
    EXPECT_TRUE(service.seen().empty());
}

TEST(TukAppServer, GivesUpOnASilentServerAtTheTimeOut)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        // A negative delay means the service holds the request and never answers.
        return Answer {{}, {}, -1};
    };
    // No manager is passed, and the time-out is 300 ms.
    TukAppServer server(service.url(), nullptr, 300ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ask(server));
    // 250 rather than 300 leaves room for timer slack, while still proving the call waited for the
    // time-out.
    EXPECT_GE(clock.elapsed(), 250);
    // Only one request is seen: after the time-out the call gives up without retrying.
    EXPECT_EQ(service.seen().size(), 1u);
}

TEST(TukAppServer, UnreachablePortIsNoAnswer)
{
    quint16 port = 0;
    {
        // The probe takes a free port and closes it at the end of the scope, so the port most
        // likely has no listener and the connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    TukAppServer server(QStringLiteral("http://127.0.0.1:%1").arg(port), nullptr, 5s);
    EXPECT_FALSE(ask(server));
}

TEST(TukAppServer, CancellationAndDisposeEndARequestInFlight)
{
    // Each request is ended once the service has it, by cancelling the first and disposing of
    // the client during the second.
    std::stop_source cancel;
    // The answer lambda holds this std::function by reference, so assigning it again later changes
    // how the next request is ended.
    std::function<void()> endRequest = [&cancel] {
        cancel.request_stop();
    };
    TestService service;
    service.answer = [&endRequest](const SeenRequest &) {
        // A zero-delay timer fires after the handler returns, when the request is already recorded
        // and held open.
        QTimer::singleShot(0, endRequest);
        return Answer {{}, {}, -1};
    };
    TukAppServer server(service.url());

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ask(server, 0, false, cancel.get_token()));

    endRequest = [&server] {
        server.Dispose();
    };
    EXPECT_FALSE(ask(server));
    // Both ended requests finished well within 10 s, so they were ended rather than left to hang.
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_EQ(service.seen().size(), 2u);
    // After Dispose a call returns nothing and sends nothing.
    EXPECT_FALSE(ask(server));
    EXPECT_EQ(service.seen().size(), 2u);
}

TEST(TukAppServer, HttpsAnswersOnlyFromAServerWithATrustedCertificate)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is needed to make a test certificate";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    QProcess make;
    make.start(openssl,
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyPath,
                "-out", certPath});
    // Up to a minute is allowed because generating the key can be slow.
    ASSERT_TRUE(make.waitForFinished(60'000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);

    TestService service(tls);
    // The self-signed certificate is refused: nothing reaches the service.
    {
        // The default trust store does not hold the self-signed certificate, so the handshake
        // fails and no HTTP request reaches the service.
        TukAppServer server(service.url(), nullptr, 10s);
        EXPECT_FALSE(ask(server));
        EXPECT_TRUE(service.seen().empty());
    }
    // Once the certificate is trusted the same exchange works.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(certificate);
    // The default configuration is process-wide. The second client is made after this change, and
    // the original is put back afterwards so later tests are not affected.
    QSslConfiguration::setDefaultConfiguration(trusting);
    {
        TukAppServer server(service.url(), nullptr, 10s);
        EXPECT_TRUE(ask(server));
    }
    QSslConfiguration::setDefaultConfiguration(original);
    // Only the exchange from the trusting client reached the service.
    EXPECT_EQ(service.seen().size(), 1u);
}
