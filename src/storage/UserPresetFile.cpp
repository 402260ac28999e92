// JSON form of user preset files: written compact with every member, read leniently as to
// letter case, comments and trailing commas, but strictly as to JSON types.
#include "storage/UserPresetFile.h"

#include "storage/JsonSupport.h"

#include <cstring>
#include <strings.h>

#include <QCoreApplication>

namespace tuk {

namespace {

using json::CompactWriter;

// A value seen twice: parsed normally, for its JSON type, and with numbers kept as their text,
// so a decimal keeps its scale (23.0 stays 23.0).
struct Node
{
    // The value from the normal parse, used for JSON type checks; null means the member was
    // absent.
    const rapidjson::Value *typed = nullptr;
    // The same value from the parse that keeps numbers as text; it is used only to read decimals.
    const rapidjson::Value *raw = nullptr;

    bool present() const { return typed != nullptr; }
    // Valid only when present() is true; every caller checks that first.
    bool isNull() const { return typed->IsNull(); }

    // The member named `name` in any letter case; the last one when several match.
    Node member(const char *name) const
    {
        // Comparing lengths first stops a prefix match: "Enable" does not match "Enabled", since
        // strncasecmp compares only length bytes.
        const auto length = static_cast<rapidjson::SizeType>(std::strlen(name));
        std::optional<rapidjson::SizeType> found;
        rapidjson::SizeType index = 0;
        // Example: {"enabled":true,"ENABLED":false} resolves to the second member, so the value
        // read is false.
        for (auto it = typed->MemberBegin(); it != typed->MemberEnd(); ++it, ++index) {
            if (it->name.GetStringLength() == length
                && ::strncasecmp(it->name.GetString(), name, length) == 0)
                found = index;
        }
        if (!found)
            return {};
        // Both parses saw the same text, so the member sits at the same place in each.
        return {&(typed->MemberBegin() + *found)->value, &(raw->MemberBegin() + *found)->value};
    }
};

// Builds the type error from the member name and the expected type, which is translated here after
// its QT_TRANSLATE_NOOP marking.
[[noreturn]] void wrongType(const char *name, const char *expected)
{
    throw json::TypeError(QCoreApplication::translate("UserPresetFile", "成员“")
                          + QString::fromUtf8(name)
                          + QCoreApplication::translate("UserPresetFile", "”应为")
                          + QCoreApplication::translate("UserPresetFile", expected));
}

// Each read overload follows one rule: an absent member leaves the target alone, a JSON null
// empties it, and any other value must have the right JSON type or the read throws.
void read(const Node &node, const char *name, std::optional<bool> &target)
{
    if (!node.present())
        return;
    if (node.isNull()) {
        target.reset();
        return;
    }
    target = json::boolean(*node.typed, name);
}

// A null QString from json::stringOrNull empties the target; any other result, even an empty
// non-null one, is kept.
void read(const Node &node, const char *name, std::optional<QString> &target)
{
    if (!node.present())
        return;
    const QString text = json::stringOrNull(*node.typed, name);
    if (text.isNull())
        target.reset();
    else
        target = text;
}

void read(const Node &node, const char *name, std::optional<std::int32_t> &target)
{
    if (!node.present())
        return;
    if (node.isNull()) {
        target.reset();
        return;
    }
    target = json::int32(*node.typed, name);
}

void read(const Node &node, const char *name, std::optional<Decimal> &target)
{
    if (!node.present())
        return;
    if (node.isNull()) {
        target.reset();
        return;
    }
    // The typed parse proves a JSON number, so a quoted "23.0" is rejected; the raw parse supplies
    // the number's exact source text.
    if (!node.typed->IsNumber() || !node.raw->IsString())
        wrongType(name, QT_TRANSLATE_NOOP("UserPresetFile", "数字"));
    // Parsing the raw text keeps the scale: 23.0 stays 23.0 instead of passing through a double.
    const auto value
        = Decimal::parse(QString::fromLatin1(node.raw->GetString(), node.raw->GetStringLength()));
    // Text that Decimal cannot represent is reported as a type error too.
    if (!value)
        wrongType(name, QT_TRANSLATE_NOOP("UserPresetFile", "可表示的十进制数"));
    target = *value;
}

// Reads an object-valued member into `target` with `fill`; null or absent leaves it empty.
template<typename Record, typename Fill>
void readSection(const Node &node, const char *name, std::optional<Record> &target, Fill fill)
{
    if (!node.present())
        return;
    if (node.isNull()) {
        target.reset();
        return;
    }
    // An array or scalar in place of a section throws before any member is read.
    json::requireObject(*node.typed, name);
    // A fresh record is filled and then assigned, so members the file lacks stay empty instead of
    // keeping earlier values.
    Record record;
    fill(node, record);
    target = record;
}

// Member names match those toJson writes; each lookup is case-insensitive, so members may appear
// in any letter case and any order.
void fillVideo(const Node &n, UserVideoPreset &v)
{
    read(n.member("Enabled"), "Enabled", v.Enabled);
    read(n.member("Profile"), "Profile", v.Profile);
    read(n.member("Engine"), "Engine", v.Engine);
    read(n.member("Codec"), "Codec", v.Codec);
    read(n.member("Quality"), "Quality", v.Quality);
    read(n.member("LastBitrate"), "LastBitrate", v.LastBitrate);
    read(n.member("LastCrf"), "LastCrf", v.LastCrf);
    read(n.member("CustomBitrate"), "CustomBitrate", v.CustomBitrate);
    read(n.member("CustomCrf"), "CustomCrf", v.CustomCrf);
    read(n.member("HeightMode"), "HeightMode", v.HeightMode);
    read(n.member("Size"), "Size", v.Size);
    read(n.member("FrameRate"), "FrameRate", v.FrameRate);
    read(n.member("LastCustomFrameRate"), "LastCustomFrameRate", v.LastCustomFrameRate);
    read(n.member("CustomFrameRate"), "CustomFrameRate", v.CustomFrameRate);
    read(n.member("NoUpscale"), "NoUpscale", v.NoUpscale);
    read(n.member("TargetSsim"), "TargetSsim", v.TargetSsim);
    read(n.member("LastTargetSsim"), "LastTargetSsim", v.LastTargetSsim);
    read(n.member("MinSaving"), "MinSaving", v.MinSaving);
}

void fillAudio(const Node &n, UserAudioPreset &a)
{
    read(n.member("Enabled"), "Enabled", a.Enabled);
    read(n.member("Mode"), "Mode", a.Mode);
    read(n.member("CustomCodec"), "CustomCodec", a.CustomCodec);
    read(n.member("CustomBitrate"), "CustomBitrate", a.CustomBitrate);
}

void fillOther(const Node &n, UserOtherPreset &o)
{
    read(n.member("Enabled"), "Enabled", o.Enabled);
    read(n.member("Transform"), "Transform", o.Transform);
    read(n.member("LoadLut1"), "LoadLut1", o.LoadLut1);
    read(n.member("LoadLut2"), "LoadLut2", o.LoadLut2);
    read(n.member("Lut1Strength"), "Lut1Strength", o.Lut1Strength);
    read(n.member("Lut2Strength"), "Lut2Strength", o.Lut2Strength);
    read(n.member("HdrToSdr"), "HdrToSdr", o.HdrToSdr);
    read(n.member("KeepSubtitles"), "KeepSubtitles", o.KeepSubtitles);
}

void fillPath(const Node &n, UserPathPreset &p)
{
    read(n.member("Template"), "Template", p.Template);
}

// The four sections are objects read with their own fill; the three flags sit directly in the
// sections object.
void fillSections(const Node &n, UserPresetSections &s)
{
    readSection(n.member("Video"), "Video", s.Video, fillVideo);
    readSection(n.member("Audio"), "Audio", s.Audio, fillAudio);
    readSection(n.member("Other"), "Other", s.Other, fillOther);
    readSection(n.member("Path"), "Path", s.Path, fillPath);
    read(n.member("Overwrite"), "Overwrite", s.Overwrite);
    read(n.member("ReplaceSource"), "ReplaceSource", s.ReplaceSource);
    read(n.member("CheckFrames"), "CheckFrames", s.CheckFrames);
}

// Each write overload always emits its key, with null for an empty optional, so a written file
// lists every member.
void write(CompactWriter &w, const char *name, const std::optional<bool> &value)
{
    w.Key(name);
    if (value)
        w.Bool(*value);
    else
        w.Null();
}

// A held but null QString is written as "", so a present value never turns into JSON null.
void write(CompactWriter &w, const char *name, const std::optional<QString> &value)
{
    w.Key(name);
    if (value)
        json::writeString(w, value->isNull() ? QStringLiteral("") : *value);
    else
        w.Null();
}

void write(CompactWriter &w, const char *name, const std::optional<std::int32_t> &value)
{
    w.Key(name);
    if (value)
        w.Int(*value);
    else
        w.Null();
}

void write(CompactWriter &w, const char *name, const std::optional<Decimal> &value)
{
    w.Key(name);
    // The Decimal's own text is written as a raw number, keeping trailing zeros such as 23.0 that
    // a double would drop.
    if (value)
        json::writeRawNumber(w, value->toString());
    else
        w.Null();
}

// An empty section is written as null rather than left out.
template<typename Record, typename Write>
void writeSection(CompactWriter &w, const char *name, const std::optional<Record> &section,
                  Write writeMembers)
{
    w.Key(name);
    if (!section) {
        w.Null();
        return;
    }
    w.StartObject();
    writeMembers(*section);
    w.EndObject();
}

// Iterative parsing keeps a file nested deep enough to exhaust the stack an unreadable preset.
constexpr unsigned presetParseFlags = rapidjson::kParseCommentsFlag
    | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag;

} // namespace

// Members are written in a fixed order: Schema, Name, then Sections with Video, Audio, Other, Path
// and the three flags.
QByteArray UserPresetFile::toJson() const
{
    rapidjson::StringBuffer buffer;
    CompactWriter w(buffer);
    w.StartObject();
    w.Key("Schema");
    w.Int(Schema);
    w.Key("Name");
    json::writeString(w, Name);
    writeSection(w, "Sections", Sections, [&w](const UserPresetSections &s) {
        writeSection(w, "Video", s.Video, [&w](const UserVideoPreset &v) {
            write(w, "Enabled", v.Enabled);
            write(w, "Profile", v.Profile);
            write(w, "Engine", v.Engine);
            write(w, "Codec", v.Codec);
            write(w, "Quality", v.Quality);
            write(w, "LastBitrate", v.LastBitrate);
            write(w, "LastCrf", v.LastCrf);
            write(w, "CustomBitrate", v.CustomBitrate);
            write(w, "CustomCrf", v.CustomCrf);
            write(w, "HeightMode", v.HeightMode);
            write(w, "Size", v.Size);
            write(w, "FrameRate", v.FrameRate);
            write(w, "LastCustomFrameRate", v.LastCustomFrameRate);
            write(w, "CustomFrameRate", v.CustomFrameRate);
            write(w, "NoUpscale", v.NoUpscale);
            write(w, "TargetSsim", v.TargetSsim);
            write(w, "LastTargetSsim", v.LastTargetSsim);
            write(w, "MinSaving", v.MinSaving);
        });
        writeSection(w, "Audio", s.Audio, [&w](const UserAudioPreset &a) {
            write(w, "Enabled", a.Enabled);
            write(w, "Mode", a.Mode);
            write(w, "CustomCodec", a.CustomCodec);
            write(w, "CustomBitrate", a.CustomBitrate);
        });
        writeSection(w, "Other", s.Other, [&w](const UserOtherPreset &o) {
            write(w, "Enabled", o.Enabled);
            write(w, "Transform", o.Transform);
            write(w, "LoadLut1", o.LoadLut1);
            write(w, "LoadLut2", o.LoadLut2);
            write(w, "Lut1Strength", o.Lut1Strength);
            write(w, "Lut2Strength", o.Lut2Strength);
            write(w, "HdrToSdr", o.HdrToSdr);
            write(w, "KeepSubtitles", o.KeepSubtitles);
        });
        writeSection(w, "Path", s.Path,
                     [&w](const UserPathPreset &p) { write(w, "Template", p.Template); });
        write(w, "Overwrite", s.Overwrite);
        write(w, "ReplaceSource", s.ReplaceSource);
        write(w, "CheckFrames", s.CheckFrames);
    });
    w.EndObject();
    return json::bytesOf(buffer);
}

std::optional<UserPresetFile> UserPresetFile::fromJson(const QByteArray &bytes)
{
    rapidjson::Document typed;
    // The first parse fixes the JSON types and reports syntax errors.
    typed.Parse<presetParseFlags>(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (typed.HasParseError())
        throw json::TypeError(json::parseErrorText(typed));
    rapidjson::Document raw;
    // The second parse of the same bytes keeps every number as its source text; the two trees are
    // never compared, and Node::member relies on identical input giving identical member order.
    raw.Parse<presetParseFlags | rapidjson::kParseNumbersAsStringsFlag>(
        bytes.constData(), static_cast<size_t>(bytes.size()));
    if (raw.HasParseError())
        throw json::TypeError(json::parseErrorText(raw));
    // A file whose whole content is JSON null yields no preset.
    if (typed.IsNull())
        return std::nullopt;
    // Any other non-object top level, such as an array, throws.
    json::requireObject(typed, "UserPresetFile");

    const Node root {&typed, &raw};
    UserPresetFile preset;
    // An absent Schema keeps the default 1; a present one is read with json::int32 and is not
    // compared with any expected value here.
    if (const Node schema = root.member("Schema"); schema.present())
        preset.Schema = json::int32(*schema.typed, "Schema");
    std::optional<QString> name;
    read(root.member("Name"), "Name", name);
    // An absent or null Name becomes a null QString.
    preset.Name = name.value_or(QString());
    // Absent or null Sections leaves the preset without sections.
    readSection(root.member("Sections"), "Sections", preset.Sections, fillSections);
    return preset;
}

} // namespace tuk
