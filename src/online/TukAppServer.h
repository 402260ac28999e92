// Client of the update and notice service: one POST per event, every failure is "no answer".
#pragma once

#include "online/TukServerData.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;

namespace tuk {

// What one request tells the server, and nothing more.
struct TukServerRequest
{
    QString Guid;
    int Mod = 0;
    QString Version;
    int Debug = 0;
};

class TukAppServer
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout {30'000};

    // Without a manager the client makes its own and deletes it with itself. A given manager
    // must outlive the client and live on the client's thread.
    explicit TukAppServer(QString siteUrl, QNetworkAccessManager *manager = nullptr,
                          std::chrono::milliseconds timeout = DefaultTimeout);
    ~TukAppServer();
    TukAppServer(const TukAppServer &) = delete;
    TukAppServer &operator=(const TukAppServer &) = delete;

    const QString &SiteUrl() const { return m_siteUrl; }
    // False when the site address is empty or not an http/https address: nothing is sent then.
    bool IsConfigured() const;
    QString Endpoint() const;
    // "TukPress/1.0.0 (Linux6.1.0x64; zh-CN) (+https://site)".
    QByteArray UserAgent() const;

    // The compact JSON body: "guid", "mod", "ver", "debug" in this order.
    static QByteArray SerializeRequest(const TukServerRequest &request);

    // Sends one event and reads the answer for the running version. None without sending when
    // the identifier is blank, the event is above 9 or no site address is set; none on every
    // failure, on the time-out and on cancellation. The client must outlive the call.
    QCoro::Task<std::optional<TukServerData>> TukToServer(QString guid, int mod, bool debug,
                                                          std::stop_token cancel = {});

    // Cancels every request in flight; later requests give none at once.
    void Dispose();

private:
    QString m_siteUrl;
    std::unique_ptr<QNetworkAccessManager> m_ownManager;
    QNetworkAccessManager *m_manager;
    std::chrono::milliseconds m_timeout;
    std::stop_source m_disposed;
};

} // namespace tuk
