// JSON form of the settings file's outer record.
#include "storage/ConfigEnvelope.h"

#include "storage/DateTimeText.h"
#include "storage/JsonSupport.h"
#include "storage/UsageStore.h"

namespace tuk {

ConfigEnvelope ConfigEnvelope::createNew()
{
    return {QStringLiteral("TukPress"), UsageStore::CurrentVersion(),
            DateTimeText::toSeconds(DateTimeText::now()), QStringLiteral(""), QStringLiteral("")};
}

QByteArray ConfigEnvelope::toJson() const
{
    rapidjson::StringBuffer buffer;
    json::PrettyWriter w(buffer);
    json::useTwoSpaceIndent(w);
    w.StartObject();
    w.Key("Project");
    json::writeString(w, Project);
    w.Key("ver");
    json::writeString(w, Version);
    w.Key("created");
    json::writeString(w, Created);
    w.Key("data");
    json::writeString(w, Data);
    w.Key("sha2");
    json::writeString(w, Sha2);
    w.EndObject();
    return json::bytesOf(buffer);
}

std::optional<ConfigEnvelope> ConfigEnvelope::fromJson(const QByteArray &bytes)
{
    // Iterative parsing keeps a file nested deep enough to exhaust the stack a damaged file.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(bytes.constData(),
                                                   static_cast<size_t>(bytes.size()));
    if (document.HasParseError())
        throw json::TypeError(json::parseErrorText(document));
    if (document.IsNull())
        return std::nullopt;
    json::requireObject(document, "ConfigEnvelope");
    ConfigEnvelope envelope = createNew();
    const auto text = [&document](const char *name, QString &target) {
        if (const rapidjson::Value *value = json::member(document, name))
            target = json::stringOrNull(*value, name);
    };
    text("Project", envelope.Project);
    text("ver", envelope.Version);
    text("created", envelope.Created);
    text("data", envelope.Data);
    text("sha2", envelope.Sha2);
    return envelope;
}

} // namespace tuk
