// Small helpers around RapidJSON for the settings and preset files: typed member reading that
// reports a wrong JSON type, Chinese parse error texts, and writers that print numbers the way
// the files want them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tuk::json {

// A member of the wrong JSON type or a value the record cannot hold; the text is for the user.
class TypeError : public std::runtime_error
{
public:
    explicit TypeError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The parser's complaint in Chinese with the byte offset, for example "缺少值（位置 12）".
QString parseErrorText(const rapidjson::ParseResult &result);

// The member with exactly this name, or null when absent.
const rapidjson::Value *member(const rapidjson::Value &object, const char *name);
// The member whose name matches ignoring ASCII letter case (the last one when several do).
const rapidjson::Value *memberIgnoringCase(const rapidjson::Value &object, const char *name);

// Typed reads of a present member; a JSON null is accepted only where the type allows it.
QString stringOrNull(const rapidjson::Value &value, const char *name);
bool boolean(const rapidjson::Value &value, const char *name);
std::int32_t int32(const rapidjson::Value &value, const char *name);
std::int64_t int64(const rapidjson::Value &value, const char *name);
double number(const rapidjson::Value &value, const char *name);
QDateTime dateTime(const rapidjson::Value &value, const char *name);
// Fails unless the value is an object; `name` is used in the message.
void requireObject(const rapidjson::Value &value, const char *name);

// The shortest text that reads back as the same double (1240 is "1240").
QByteArray shortestDouble(double value);

template<typename Writer>
void writeString(Writer &writer, const QString &value)
{
    if (value.isNull()) {
        writer.Null();
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

template<typename Writer>
void writeKey(Writer &writer, const char *name)
{
    writer.Key(name);
}

template<typename Writer>
void writeDouble(Writer &writer, double value)
{
    const QByteArray text = shortestDouble(value);
    writer.RawValue(text.constData(), static_cast<size_t>(text.size()), rapidjson::kNumberType);
}

template<typename Writer>
void writeRawNumber(Writer &writer, const QString &text)
{
    const QByteArray latin = text.toLatin1();
    writer.RawValue(latin.constData(), static_cast<size_t>(latin.size()), rapidjson::kNumberType);
}

using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A pretty writer indenting two spaces per level.
inline void useTwoSpaceIndent(PrettyWriter &writer)
{
    writer.SetIndent(' ', 2);
}

inline QByteArray bytesOf(const rapidjson::StringBuffer &buffer)
{
    return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

} // namespace tuk::json
