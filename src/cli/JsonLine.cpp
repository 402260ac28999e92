// JSON line writer.
#include "cli/JsonLine.h"

#include <cmath>

namespace tuk::cli {

namespace {

// RapidJSON escapes the controls below U+0020; DEL and the C1 controls, which a terminal may
// act on as well, get the same \u escape. They only occur inside strings, so the JSON reads
// back as the same values.
QString escapeOtherControls(const QString &json)
{
    QString text;
    text.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

} // namespace

void JsonLine::String(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    m_writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void JsonLine::Double(double value)
{
    if (std::isfinite(value))
        m_writer.Double(value);
    else
        m_writer.Null();
}

JsonLine &JsonLine::Add(const char *key, const QString &value)
{
    m_writer.Key(key);
    String(value);
    return *this;
}

JsonLine &JsonLine::Add(const char *key, bool value)
{
    m_writer.Key(key);
    m_writer.Bool(value);
    return *this;
}

JsonLine &JsonLine::Add(const char *key, std::int64_t value)
{
    m_writer.Key(key);
    m_writer.Int64(value);
    return *this;
}

JsonLine &JsonLine::Add(const char *key, double value)
{
    m_writer.Key(key);
    Double(value);
    return *this;
}

JsonLine &JsonLine::AddMedia(const MediaInfo &info)
{
    Add("Path", info.Path);
    Add("HasVideo", info.HasVideo);
    Add("AudioCount", info.AudioCount);
    Add("Width", info.Width);
    Add("Height", info.Height);
    Add("Duration", info.Duration);
    Add("Fps", info.Fps);
    Add("PixelFormat", info.PixelFormat);
    Add("MaxChannels", info.MaxChannels);
    Add("Primaries", info.Primaries);
    Add("Transfer", info.Transfer);
    Add("Matrix", info.Matrix);
    Add("Range", info.Range);
    Add("SampleAspect", info.SampleAspect);
    Add("Rotation", info.Rotation);
    m_writer.Key("AudioTracks");
    m_writer.StartArray();
    for (const AudioTrackInfo &track : info.AudioTracks) {
        m_writer.StartObject();
        m_writer.Key("Codec");
        String(track.Codec);
        m_writer.Key("BitRate");
        m_writer.Int64(track.BitRate);
        m_writer.Key("Channels");
        m_writer.Int(track.Channels);
        m_writer.Key("Duration");
        Double(track.Duration);
        m_writer.EndObject();
    }
    m_writer.EndArray();
    Add("VideoEncoding", info.VideoEncoding);
    Add("Hdr", info.Hdr());
    const tuk::DisplaySize size = info.DisplaySize();
    m_writer.Key("DisplaySize");
    m_writer.StartObject();
    m_writer.Key("Width");
    m_writer.Int(size.Width);
    m_writer.Key("Height");
    m_writer.Int(size.Height);
    m_writer.EndObject();
    Add("TrackLabel", info.TrackLabel());
    return *this;
}

QString JsonLine::Text()
{
    if (!m_closed) {
        m_writer.EndObject();
        m_closed = true;
    }
    return escapeOtherControls(
        QString::fromUtf8(m_buffer.GetString(), qsizetype(m_buffer.GetSize())));
}

QString JsonLine::Array(const QStringList &values)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const QString &value : values) {
        const QByteArray utf8 = value.toUtf8();
        writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }
    writer.EndArray();
    return escapeOtherControls(QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize())));
}

} // namespace tuk::cli
