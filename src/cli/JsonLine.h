// One JSON object per output line, written with RapidJSON.
#pragma once

#include "core/EncodeProof.h"
#include "core/MediaInfo.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace tuk::cli {

class JsonLine
{
public:
    JsonLine()
        : m_writer(m_buffer)
    {
        m_writer.StartObject();
    }

    JsonLine &Add(const char *key, const QString &value);
    JsonLine &Add(const char *key, const char *value) { return Add(key, QString::fromUtf8(value)); }
    JsonLine &Add(const char *key, bool value);
    JsonLine &Add(const char *key, int value) { return Add(key, std::int64_t(value)); }
    JsonLine &Add(const char *key, std::int64_t value);
    JsonLine &Add(const char *key, double value);
    JsonLine &Add(const char *key, const QList<AudioTrackInfo> &tracks);
    JsonLine &Add(const char *key, const DisplaySize &size);
    JsonLine &Add(const char *key, const QStringList &values);
    // Null when there is no value.
    JsonLine &Add(const char *key, const std::optional<double> &value);
    // What a run checked and kept, as one object member.
    JsonLine &Add(const char *key, const EncodeProof &proof);
    // The media facts, one member per field of the record.
    JsonLine &AddMedia(const MediaInfo &info);
    // Closes the object and returns its text.
    QString Text();

    static QString Array(const QStringList &values);

private:
    // One member of a record: its key and how it is added to a line.
    template<typename Record>
    struct Field
    {
        const char *Key;
        std::function<void(JsonLine &, const Record &)> Write;
    };

    // `get` is a data member or a const member function of `Record`.
    template<typename Record, typename Getter>
    static Field<Record> field(const char *key, Getter get)
    {
        return {key, [key, get](JsonLine &line, const Record &record) {
                    line.Add(key, std::invoke(get, record));
                }};
    }

    template<typename Record>
    void Object(const Record &record, const QList<Field<Record>> &fields)
    {
        m_writer.StartObject();
        for (const Field<Record> &f : fields)
            f.Write(*this, record);
        m_writer.EndObject();
    }

    static const QList<Field<MediaInfo>> &mediaFields();
    static const QList<Field<AudioTrackInfo>> &audioTrackFields();
    static const QList<Field<DisplaySize>> &displaySizeFields();
    static const QList<Field<EncodeProof>> &proofFields();

    void String(const QString &value);
    void Double(double value);

    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer;
    bool m_closed = false;
};

} // namespace tuk::cli
