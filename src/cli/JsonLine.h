// One JSON object per output line, written with RapidJSON.
#pragma once

#include "core/MediaInfo.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QString>
#include <QStringList>

#include <cstdint>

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
    JsonLine &AddMedia(const MediaInfo &info);
    // Closes the object and returns its text.
    QString Text();

    static QString Array(const QStringList &values);

private:
    void String(const QString &value);
    void Double(double value);

    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer;
    bool m_closed = false;
};

} // namespace tuk::cli
