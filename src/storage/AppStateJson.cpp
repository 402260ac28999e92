// Reading and writing the persistent state as JSON.
#include "storage/AppStateJson.h"

#include "storage/SettingsFields.h"

#include <cstring>

namespace tuk {

QByteArray AppStateJson::write(const AppState &state)
{
    rapidjson::StringBuffer buffer;
    json::PrettyWriter w(buffer);
    json::useTwoSpaceIndent(w);
    json::writeObject(w, state, settingsFields::state());
    return json::bytesOf(buffer);
}

AppStateJson::Result AppStateJson::read(const QByteArray &bytes)
{
    // Iterative parsing keeps a file nested deep enough to exhaust the stack a damaged file.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(bytes.constData(),
                                                   static_cast<size_t>(bytes.size()));
    if (document.HasParseError())
        throw json::TypeError(json::parseErrorText(document));
    // The same text with every number kept as written, for the exact reading of the doubles.
    rapidjson::Document numbers;
    numbers.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
        bytes.constData(), static_cast<size_t>(bytes.size()));
    Result result;
    if (document.IsNull())
        return result;

    json::ReadContext context;
    context.Numbers = numbers.IsObject() ? &numbers : nullptr;
    context.NullRecord = [&result](const char *key) {
        const auto is = [key](const char *name) {
            return std::strcmp(key, name) == 0;
        };
        result.WindowNull |= is(settingsFields::WindowKey);
        result.SettingsNull |= is(settingsFields::SettingsKey);
        result.StatisticsNull |= is(settingsFields::StatisticsKey);
    };
    AppState state;
    json::readObject(document, context, "AppState", settingsFields::state(), state);
    result.State = std::move(state);
    return result;
}

} // namespace tuk
