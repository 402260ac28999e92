// JSON form of the settings file's outer record.
#include "storage/ConfigEnvelope.h"

#include "storage/DateTimeText.h"
#include "storage/SettingsFields.h"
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
    json::writeObject(w, *this, settingsFields::envelope());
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
    ConfigEnvelope envelope = createNew();
    json::readObject(document, {}, "ConfigEnvelope", settingsFields::envelope(), envelope);
    return envelope;
}

} // namespace tuk
