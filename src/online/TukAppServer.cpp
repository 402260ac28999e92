// The HTTP side of the update and notice service.
#include "online/TukAppServer.h"

#include "core/BuildConfig.h"
#include "online/Completion.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace tuk {

namespace {

// The answer is a few short texts; a longer one is no answer, and is not read to its end.
constexpr qint64 maxAnswerBytes = 1024 * 1024;

// The kernel's name and numeric release, for example "Linux6.1.0".
QString operatingSystem()
{
    QString type = QSysInfo::kernelType();
    // The kernel name gets a capital first letter: "linux" becomes "Linux".
    if (!type.isEmpty())
        type[0] = type[0].toUpper();
    const QString release = QSysInfo::kernelVersion();
    // Only the leading dotted number of the release is kept, so "6.1.0-18-amd64" gives "6.1.0"; a
    // release that does not start with a digit is kept whole.
    static const QRegularExpression numeric(QStringLiteral("^[0-9]+(\\.[0-9]+)*"));
    const auto match = numeric.match(release);
    return type + (match.hasMatch() ? match.captured() : release);
}

QString cultureName()
{
    // The locale name uses a hyphen: "zh_CN" becomes "zh-CN".
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

TukAppServer::TukAppServer(QString siteUrl, QNetworkAccessManager *manager,
                           std::chrono::milliseconds timeout)
    : m_siteUrl(std::move(siteUrl))
    , m_ownManager(manager ? nullptr : std::make_unique<QNetworkAccessManager>())
    , m_manager(manager ? manager : m_ownManager.get())
    , m_timeout(timeout)
{ }

TukAppServer::~TukAppServer()
{
    Dispose();
}

bool TukAppServer::IsConfigured() const
{
    return IsWebUrl(m_siteUrl);
}

QString TukAppServer::Endpoint() const
{
    return m_siteUrl + QStringLiteral("/server/tuk_press/");
}

QByteArray TukAppServer::UserAgent() const
{
    return QStringLiteral("TukPress/%1 (%2x64; %3) (+%4)")
        .arg(build::version(), operatingSystem(), cultureName(), m_siteUrl)
        .toUtf8();
}

QByteArray TukAppServer::SerializeRequest(const TukServerRequest &request)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The UTF-8 length is passed explicitly, so the writer does not look for a terminating zero.
    const auto string = [&writer](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    };
    writer.StartObject();
    writer.Key("guid");
    string(request.Guid);
    writer.Key("mod");
    // The mode and the debug flag go out as JSON integers; the debug flag is 1 or 0.
    writer.Int(request.Mod);
    writer.Key("ver");
    string(request.Version);
    writer.Key("debug");
    writer.Int(request.Debug);
    writer.EndObject();
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

void TukAppServer::Dispose()
{
    // The stop request wakes any TukToServer waiting through its stop callback, and later calls
    // return no value without sending anything.
    m_disposed.request_stop();
}

QCoro::Task<std::optional<TukServerData>>
TukAppServer::TukToServer(QString guid, int mod, bool debug, std::stop_token cancel)
{
    // Nothing is sent for a blank identifier, a mode above 9, a service with no configured
    // address, a disposed server or a cancelled call.
    if (guid.trimmed().isEmpty() || mod > 9 || !IsConfigured() || m_disposed.stop_requested()
        || cancel.stop_requested()) {
        co_return std::nullopt;
    }
    NormalizedVersion running;
    // If the build version does not parse, the running version stays 0.0.0.0.
    TryVersion(build::version(), running);

    QNetworkRequest request {QUrl(Endpoint())};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/json; charset=utf-8"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", UserAgent());
    request.setTransferTimeout(int(m_timeout.count()));
    // The request carries the installation's identifier: it goes to the configured service
    // only, never re-sent to another host a redirect names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    const QByteArray body = SerializeRequest({guid, mod, build::version(), debug ? 1 : 0});
    QPointer<QNetworkReply> reply = m_manager->post(request, body);

    enum class Outcome { Finished, Stopped };
    // Finishing, the reply's destruction, an oversized answer, the deadline, cancellation and
    // disposal all end the wait; only the first of these counts.
    Completion<Outcome> done;
    QObject::connect(reply, &QNetworkReply::finished, [done] { done.Complete(Outcome::Finished); });
    QObject::connect(reply, &QObject::destroyed, [done] { done.Complete(Outcome::Stopped); });
    QObject::connect(reply, &QNetworkReply::downloadProgress,
                     [done](qint64 received, qint64 total) {
                         // The transfer stops as soon as the bytes received or the announced total
                         // pass the limit, without waiting for the end.
                         if (received > maxAnswerBytes || total > maxAnswerBytes)
                             done.Complete(Outcome::Stopped);
                     });
    // The transfer time-out above restarts with every byte; this one bounds the whole exchange.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [done] { done.Complete(Outcome::Stopped); });
    deadline.start(m_timeout);

    Outcome outcome;
    {
        // The stop callbacks live only while the wait lasts; one whose stop was already requested
        // runs at once, and the Completion still resumes the coroutine later from the event loop.
        const auto stop = [done] {
            done.Complete(Outcome::Stopped);
        };
        std::stop_callback onCancel(cancel, stop);
        std::stop_callback onDispose(m_disposed.get_token(), stop);
        outcome = co_await done;
    }
    deadline.stop();

    std::optional<TukServerData> answer;
    // The QPointer is null when the reply has already been destroyed, leaving nothing to abort or
    // read.
    if (reply) {
        if (outcome != Outcome::Finished || !reply->isFinished()) {
            reply->abort();
        } else {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Only a 2xx answer with no network error and within the size limit is parsed; any
            // parse exception turns into no answer.
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299
                && reply->bytesAvailable() <= maxAnswerBytes) {
                try {
                    answer = LoadConfig4Json(reply->readAll(), running);
                } catch (const std::exception &) {
                    answer.reset();
                }
            }
        }
        // The reply is deleted here on every path, once its outcome has been handled.
        delete reply.data();
    }
    co_return answer;
}

} // namespace tuk
