// A real HTTP service on 127.0.0.1 for the online tests: it records every request and answers
// with what the test sets, now, after a delay, or never.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslConfiguration>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tuk::test {

// Runs the event loop until the condition holds or the time is up; returns the condition.
template<typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 10'000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

inline void processEventsFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct SeenRequest
{
    QByteArray method;
    QString path;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 receivedMs = 0;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

struct Answer
{
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    QByteArray body;
    // Milliseconds before the answer is written; negative: never.
    int delayMs = 0;
    // Headers besides the content's type and length, e.g. a redirect's Location.
    QList<QPair<QByteArray, QByteArray>> headers = {};
};

class TestService
{
public:
    // With a TLS configuration the service speaks HTTPS only.
    explicit TestService(const std::optional<QSslConfiguration> &tls = std::nullopt)
    {
        m_clock.start();
        if (tls)
            m_server.sslSetup(*tls);
        m_scheme = tls ? QStringLiteral("https") : QStringLiteral("http");
        m_server.setMissingHandler(
            [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                onRequest(request, std::move(responder));
            });
        m_port = m_server.listen(QHostAddress::LocalHost);
        EXPECT_NE(m_port, 0);
    }

    QString url() const { return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(m_port); }

    // What every request is answered with; by default a valid answer without news.
    std::function<Answer(const SeenRequest &)> answer = [](const SeenRequest &) {
        return Answer {QHttpServerResponder::StatusCode::Ok, R"({"state":true,"config":{}})"};
    };

    const std::vector<SeenRequest> &seen() const { return m_seen; }
    // The most requests that were open at the same time.
    int mostOpenAtOnce() const { return m_mostOpen; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    void onRequest(const QHttpServerRequest &request, QHttpServerResponder &&responder)
    {
        SeenRequest seen;
        switch (request.method()) {
        case QHttpServerRequest::Method::Post:
            seen.method = "POST";
            break;
        case QHttpServerRequest::Method::Get:
            seen.method = "GET";
            break;
        default:
            seen.method = "OTHER";
        }
        seen.path = request.url().path();
        seen.body = request.body();
        seen.headers = request.headers();
        seen.receivedMs = m_clock.elapsed();
        m_seen.push_back(seen);
        const Answer reply = answer(seen);
        m_mostOpen = std::max(m_mostOpen, ++m_open);
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        m_held.push_back(held);
        if (reply.delayMs < 0)
            return;
        QTimer::singleShot(reply.delayMs, &m_server, [this, held, reply] {
            --m_open;
            if (reply.headers.isEmpty()) {
                held->write(reply.body, "application/json", reply.status);
                return;
            }
            held->writeStatusLine(reply.status);
            held->writeHeader("Content-Type", "application/json");
            held->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            for (const auto &[name, value] : reply.headers)
                held->writeHeader(name, value);
            held->writeBody(reply.body);
        });
    }

    QHttpServer m_server;
    QString m_scheme;
    quint16 m_port = 0;
    QElapsedTimer m_clock;
    std::vector<SeenRequest> m_seen;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
    int m_open = 0;
    int m_mostOpen = 0;
};

} // namespace tuk::test
