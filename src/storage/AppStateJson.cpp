// Reading and writing the persistent state as JSON.
#include "storage/AppStateJson.h"

#include "storage/DateTimeText.h"
#include "storage/JsonSupport.h"

namespace tuk {

namespace {

using json::PrettyWriter;

void writeDate(PrettyWriter &w, const QDateTime &value)
{
    json::writeString(w, DateTimeText::toRoundTrip(value));
}

void writeWindow(PrettyWriter &w, const WindowSettings &window)
{
    w.StartObject();
    w.Key("Width");
    json::writeDouble(w, window.Width);
    w.Key("Height");
    json::writeDouble(w, window.Height);
    w.Key("X");
    w.Int(window.X);
    w.Key("Y");
    w.Int(window.Y);
    w.Key("HasPosition");
    w.Bool(window.HasPosition);
    w.Key("Maximized");
    w.Bool(window.Maximized);
    w.EndObject();
}

void writeSettings(PrettyWriter &w, const AppSettings &s)
{
    w.StartObject();
    const auto text = [&w](const char *name, const QString &value) {
        w.Key(name);
        json::writeString(w, value);
    };
    text("Ffmpeg", s.Ffmpeg);
    text("Ffprobe", s.Ffprobe);
    text("DefaultPath1", s.DefaultPath1);
    text("DefaultPath2", s.DefaultPath2);
    w.Key("DefaultPathsInitialized");
    w.Bool(s.DefaultPathsInitialized);
    text("Custom1", s.Custom1);
    text("Custom2", s.Custom2);
    text("Custom3", s.Custom3);
    text("Lut1", s.Lut1);
    text("Lut2", s.Lut2);
    w.Key("PreferCrf");
    w.Bool(s.PreferCrf);
    w.EndObject();
}

void writeStatistics(PrettyWriter &w, const StatisticsSettings &s)
{
    w.StartObject();
    w.Key("Total");
    w.Int64(s.Total);
    w.Key("Success");
    w.Int64(s.Success);
    w.Key("SavedKb");
    w.Int64(s.SavedKb);
    w.EndObject();
}

// Calls `apply` with the member's value when the member is present.
template<typename Apply>
void ifPresent(const rapidjson::Value &object, const char *name, Apply apply)
{
    if (const rapidjson::Value *value = json::member(object, name))
        apply(*value);
}

// A number member read exactly: RapidJSON's reading of long or large numbers can be a few units
// in the last place off (every save would move the value again), and its full-precision
// reading misbehaves on zeros with large exponents, so the member's text, kept by the second
// parse in `rawObject`, is read by Qt's correctly rounded conversion.
double exactNumber(const rapidjson::Value &value, const rapidjson::Value *rawObject,
                   const char *name)
{
    const double approximate = json::number(value, name);
    const rapidjson::Value *raw
        = rawObject && rawObject->IsObject() ? json::member(*rawObject, name) : nullptr;
    if (!raw || !raw->IsString())
        return approximate;
    bool ok = false;
    const double exact
        = QByteArray(raw->GetString(), qsizetype(raw->GetStringLength())).toDouble(&ok);
    return ok ? exact : approximate;
}

WindowSettings readWindow(const rapidjson::Value &o, const rapidjson::Value *raw)
{
    json::requireObject(o, "Window");
    WindowSettings w;
    ifPresent(o, "Width", [&](const auto &v) { w.Width = exactNumber(v, raw, "Width"); });
    ifPresent(o, "Height", [&](const auto &v) { w.Height = exactNumber(v, raw, "Height"); });
    ifPresent(o, "X", [&](const auto &v) { w.X = json::int32(v, "X"); });
    ifPresent(o, "Y", [&](const auto &v) { w.Y = json::int32(v, "Y"); });
    ifPresent(o, "HasPosition",
              [&](const auto &v) { w.HasPosition = json::boolean(v, "HasPosition"); });
    ifPresent(o, "Maximized", [&](const auto &v) { w.Maximized = json::boolean(v, "Maximized"); });
    return w;
}

AppSettings readSettings(const rapidjson::Value &o)
{
    json::requireObject(o, "Settings");
    AppSettings s;
    const auto text = [&o](const char *name, QString &target) {
        ifPresent(o, name, [&](const auto &v) { target = json::stringOrNull(v, name); });
    };
    const auto flag = [&o](const char *name, bool &target) {
        ifPresent(o, name, [&](const auto &v) { target = json::boolean(v, name); });
    };
    text("Ffmpeg", s.Ffmpeg);
    text("Ffprobe", s.Ffprobe);
    text("DefaultPath1", s.DefaultPath1);
    text("DefaultPath2", s.DefaultPath2);
    flag("DefaultPathsInitialized", s.DefaultPathsInitialized);
    text("Custom1", s.Custom1);
    text("Custom2", s.Custom2);
    text("Custom3", s.Custom3);
    text("Lut1", s.Lut1);
    text("Lut2", s.Lut2);
    flag("PreferCrf", s.PreferCrf);
    return s;
}

StatisticsSettings readStatistics(const rapidjson::Value &o)
{
    json::requireObject(o, "Statistics");
    StatisticsSettings s;
    ifPresent(o, "Total", [&](const auto &v) { s.Total = json::int64(v, "Total"); });
    ifPresent(o, "Success", [&](const auto &v) { s.Success = json::int64(v, "Success"); });
    ifPresent(o, "SavedKb", [&](const auto &v) { s.SavedKb = json::int64(v, "SavedKb"); });
    return s;
}

} // namespace

QByteArray AppStateJson::write(const AppState &state)
{
    rapidjson::StringBuffer buffer;
    PrettyWriter w(buffer);
    json::useTwoSpaceIndent(w);
    w.StartObject();
    w.Key("Schema");
    w.Int(state.Schema);
    w.Key("FirstRun");
    writeDate(w, state.FirstRun);
    w.Key("LastRun");
    writeDate(w, state.LastRun);
    w.Key("RunCount");
    w.Int64(state.RunCount);
    w.Key("GUID");
    json::writeString(w, state.GUID);
    w.Key("Window");
    writeWindow(w, state.Window);
    w.Key("Settings");
    writeSettings(w, state.Settings);
    w.Key("Statistics");
    writeStatistics(w, state.Statistics);
    w.Key("LegacyDatabase");
    json::writeString(w, state.LegacyDatabase);
    w.EndObject();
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
    json::requireObject(document, "AppState");

    AppState state;
    const rapidjson::Value &o = document;
    ifPresent(o, "Schema", [&](const auto &v) { state.Schema = json::int32(v, "Schema"); });
    ifPresent(o, "FirstRun",
              [&](const auto &v) { state.FirstRun = json::dateTime(v, "FirstRun"); });
    ifPresent(o, "LastRun", [&](const auto &v) { state.LastRun = json::dateTime(v, "LastRun"); });
    ifPresent(o, "RunCount", [&](const auto &v) { state.RunCount = json::int64(v, "RunCount"); });
    ifPresent(o, "GUID", [&](const auto &v) { state.GUID = json::stringOrNull(v, "GUID"); });
    ifPresent(o, "Window", [&](const auto &v) {
        if (v.IsNull())
            result.WindowNull = true;
        else
            state.Window
                = readWindow(v, numbers.IsObject() ? json::member(numbers, "Window") : nullptr);
    });
    ifPresent(o, "Settings", [&](const auto &v) {
        if (v.IsNull())
            result.SettingsNull = true;
        else
            state.Settings = readSettings(v);
    });
    ifPresent(o, "Statistics", [&](const auto &v) {
        if (v.IsNull())
            result.StatisticsNull = true;
        else
            state.Statistics = readStatistics(v);
    });
    ifPresent(o, "LegacyDatabase", [&](const auto &v) {
        state.LegacyDatabase = json::stringOrNull(v, "LegacyDatabase");
    });
    result.State = std::move(state);
    return result;
}

} // namespace tuk
