// Reading the service's answer: every config text is taken as it appears in the JSON, numbers
// included, so "2.1" stays "2.1" and "1.10" stays "1.10".
#include "online/TukServerData.h"

#include <QUrl>

#include <rapidjson/reader.h>

#include <map>
#include <vector>

namespace tuk {

namespace {

// Iterative: the answer comes from outside, and nesting deep enough to exhaust the stack must be
// a bad answer, not a crash.
constexpr unsigned parseFlags
    = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;

QString fromUtf8(const char *data, rapidjson::SizeType length)
{
    return QString::fromUtf8(data, qsizetype(length));
}

// Finds the source text of the objects and arrays given as members of the root's "config", so
// they can be read as their JSON text exactly as the server wrote it. Like the document's
// member look-up, only the first member of a name counts.
class RawConfigValues : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RawConfigValues>
{
public:
    RawConfigValues(const QByteArray &text, const rapidjson::StringStream &stream)
        : m_text(text)
        , m_stream(stream)
    { }

    std::map<QString, QByteArray> values;

    bool Default()
    {
        m_key.reset();
        return true;
    }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return Default(); }
    bool String(const char *, rapidjson::SizeType, bool) { return Default(); }
    bool Key(const char *data, rapidjson::SizeType length, bool)
    {
        m_key = fromUtf8(data, length);
        return true;
    }
    bool StartObject() { return Start(true); }
    bool StartArray() { return Start(false); }
    bool EndObject(rapidjson::SizeType) { return End(); }
    bool EndArray(rapidjson::SizeType) { return End(); }

private:
    struct Level
    {
        bool isObject = false;
        bool isConfig = false;
        QString name;
        qsizetype start = 0;
    };

    // The iterative parser calls the start and end handlers before it takes the bracket, so
    // the stream stands on it.
    bool Start(bool isObject)
    {
        Level level {isObject, false, m_key.value_or(QString()), qsizetype(m_stream.Tell())};
        if (m_levels.size() == 1 && m_levels[0].isObject && isObject
            && level.name == QLatin1String("config") && !m_configSeen) {
            level.isConfig = true;
            m_configSeen = true;
        }
        m_levels.push_back(level);
        m_key.reset();
        return true;
    }

    bool End()
    {
        const Level level = m_levels.back();
        m_levels.pop_back();
        m_key.reset();
        if (m_levels.size() == 2 && m_levels[1].isConfig && !values.contains(level.name)) {
            const qsizetype end = qsizetype(m_stream.Tell()) + 1;
            values[level.name] = m_text.mid(level.start, end - level.start);
        }
        return true;
    }

    const QByteArray &m_text;
    const rapidjson::StringStream &m_stream;
    std::vector<Level> m_levels;
    std::optional<QString> m_key;
    bool m_configSeen = false;
};

class ConfigTexts
{
public:
    ConfigTexts(const QByteArray &text, const rapidjson::Value &config)
        : m_text(text)
        , m_config(config)
    { }

    // The member's value as text, trimmed; empty when it is missing or null.
    QString operator()(const char *name)
    {
        const auto member = m_config.FindMember(name);
        if (member == m_config.MemberEnd())
            return {};
        const rapidjson::Value &value = member->value;
        if (value.IsNull())
            return {};
        if (value.IsString())
            return fromUtf8(value.GetString(), value.GetStringLength()).trimmed();
        if (value.IsBool())
            return value.GetBool() ? QStringLiteral("True") : QStringLiteral("False");
        const auto &raw = rawValues();
        const auto found = raw.find(QString::fromUtf8(name));
        return found == raw.end() ? QString() : QString::fromUtf8(found->second).trimmed();
    }

private:
    const std::map<QString, QByteArray> &rawValues()
    {
        if (!m_raw) {
            rapidjson::StringStream stream(m_text.constData());
            RawConfigValues handler(m_text, stream);
            rapidjson::Reader reader;
            reader.Parse<parseFlags>(stream, handler);
            m_raw = std::move(handler.values);
        }
        return *m_raw;
    }

    const QByteArray &m_text;
    const rapidjson::Value &m_config;
    std::optional<std::map<QString, QByteArray>> m_raw;
};

} // namespace

bool IsTrue(const rapidjson::Value &value)
{
    if (value.IsBool())
        return value.GetBool();
    if (!value.IsString())
        return false;
    // A string is true exactly when, trimmed, it is the word true in any letter case.
    const QString text = fromUtf8(value.GetString(), value.GetStringLength()).trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool IsWebUrl(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<TukServerData> LoadConfig4Json(const QByteArray &text,
                                             const NormalizedVersion &runningVersion)
{
    QByteArray json = text;
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    rapidjson::Document document;
    document.Parse<parseFlags>(json.constData(), size_t(json.size()));
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    const auto state = document.FindMember("state");
    if (state == document.MemberEnd() || !IsTrue(state->value))
        return std::nullopt;
    const auto config = document.FindMember("config");
    if (config == document.MemberEnd() || !config->value.IsObject())
        return std::nullopt;

    ConfigTexts t(json, config->value);
    TukServerData data;
    NormalizedVersion latest;
    if (TryVersion(t("ver.latest"), latest) && latest > runningVersion)
        data.LatestVersion = latest;
    NormalizedVersion warn;
    data.ForceUpdate
        = data.LatestVersion && TryVersion(t("ver.warn"), warn) && !(runningVersion > warn);
    data.UpdateMessage = t("ver.msg");
    data.Push1 = {t("push_1"), t("url_1")};
    data.Push2 = {t("push_2"), t("url_2")};
    return data;
}

} // namespace tuk
