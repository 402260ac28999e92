// One table of JSON members per record, read and written by the same rows: a member added to a
// record's table is written and read back, in the table's order.
#pragma once

#include "storage/JsonSupport.h"

#include <QList>

#include <functional>

namespace tuk::json {

// What a member is read with besides its value.
struct ReadContext
{
    // The enclosing object parsed once more with every number kept as its text, for numbers
    // read exactly; null when there is none.
    const rapidjson::Value *Numbers = nullptr;
    // Called with the key of a nested record given as JSON null (the record keeps its defaults).
    std::function<void(const char *key)> NullRecord;
};

template<typename Record>
struct Field
{
    const char *Key;
    std::function<void(PrettyWriter &, const Record &)> Write;
    // Called only for a member that is present.
    std::function<void(const rapidjson::Value &, const ReadContext &, Record &)> Read;
};

template<typename Record>
using Fields = QList<Field<Record>>;

// Codecs: how one C++ type is written and read. A text may be null.
struct Text
{
    static void write(PrettyWriter &w, const QString &v) { writeString(w, v); }
    static QString read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return stringOrNull(v, key);
    }
};

struct Flag
{
    static void write(PrettyWriter &w, bool v) { w.Bool(v); }
    static bool read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return boolean(v, key);
    }
};

struct Int32
{
    static void write(PrettyWriter &w, std::int32_t v) { w.Int(v); }
    static std::int32_t read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return int32(v, key);
    }
};

struct Int64
{
    static void write(PrettyWriter &w, std::int64_t v) { w.Int64(v); }
    static std::int64_t read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return int64(v, key);
    }
};

// A date and time in its round-trip text.
struct Date
{
    static void write(PrettyWriter &w, const QDateTime &v);
    static QDateTime read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return dateTime(v, key);
    }
};

// A double written in its shortest form and read from its text: RapidJSON's reading of long or
// large numbers can be a few units in the last place off (every save would move the value
// again), and its full-precision reading misbehaves on zeros with large exponents.
struct ExactDouble
{
    static void write(PrettyWriter &w, double v) { writeDouble(w, v); }
    static double read(const rapidjson::Value &v, const ReadContext &context, const char *key);
};

// A member of `Record` of type `T`, written and read with `Codec`.
template<typename Codec, typename Record, typename T>
Field<Record> field(const char *key, T Record::*slot)
{
    return {key, [slot](PrettyWriter &w, const Record &r) { Codec::write(w, r.*slot); },
            [key, slot](const rapidjson::Value &v, const ReadContext &c, Record &r) {
                r.*slot = Codec::read(v, c, key);
            }};
}

template<typename Record>
void writeObject(PrettyWriter &w, const Record &record, const Fields<Record> &fields)
{
    w.StartObject();
    for (const Field<Record> &f : fields) {
        w.Key(f.Key);
        f.Write(w, record);
    }
    w.EndObject();
}

// Reads the members present in `object` over `record`; `name` names the object in the message
// when it is not one.
template<typename Record>
void readObject(const rapidjson::Value &object, const ReadContext &context, const char *name,
                const Fields<Record> &fields, Record &record)
{
    requireObject(object, name);
    for (const Field<Record> &f : fields)
        if (const rapidjson::Value *value = member(object, f.Key))
            f.Read(*value, context, record);
}

// A nested record with its own table; given as JSON null it keeps its defaults and is reported
// through the context.
template<typename Record, typename Nested>
Field<Record> record(const char *key, Nested Record::*slot, const Fields<Nested> &(*fields)())
{
    return {key,
            [slot, fields](PrettyWriter &w, const Record &r) { writeObject(w, r.*slot, fields()); },
            [key, slot, fields](const rapidjson::Value &v, const ReadContext &c, Record &r) {
                if (v.IsNull()) {
                    if (c.NullRecord)
                        c.NullRecord(key);
                    return;
                }
                const rapidjson::Value *numbers
                    = c.Numbers && c.Numbers->IsObject() ? member(*c.Numbers, key) : nullptr;
                readObject(v, ReadContext {numbers, c.NullRecord}, key, fields(), r.*slot);
            }};
}

} // namespace tuk::json
