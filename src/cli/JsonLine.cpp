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
    // This is only a lower bound, since each escaped character grows from one character to six.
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

// The members of the records a line carries, in output order: a member added to a record's
// table is printed by every command that prints the record.
const QList<JsonLine::Field<MediaInfo>> &JsonLine::mediaFields()
{
    using M = MediaInfo;
    // The static table is built on the first call and reused for every line; its order is the
    // order of the members in the output.
    static const QList<Field<M>> fields {
        field<M>("Path", &M::Path),
        field<M>("HasVideo", &M::HasVideo),
        field<M>("AudioCount", &M::AudioCount),
        field<M>("Width", &M::Width),
        field<M>("Height", &M::Height),
        field<M>("Duration", &M::Duration),
        field<M>("Fps", &M::Fps),
        field<M>("PixelFormat", &M::PixelFormat),
        field<M>("MaxChannels", &M::MaxChannels),
        field<M>("Primaries", &M::Primaries),
        field<M>("Transfer", &M::Transfer),
        field<M>("Matrix", &M::Matrix),
        field<M>("Range", &M::Range),
        field<M>("SampleAspect", &M::SampleAspect),
        field<M>("Rotation", &M::Rotation),
        field<M>("AudioTracks", &M::AudioTracks),
        field<M>("VideoEncoding", &M::VideoEncoding),
        field<M>("SubtitleCodecs", &M::SubtitleCodecs),
        field<M>("Hdr", &M::Hdr),
        field<M>("DisplaySize", &M::DisplaySize),
        field<M>("TrackLabel", &M::TrackLabel),
    };
    return fields;
}

const QList<JsonLine::Field<AudioTrackInfo>> &JsonLine::audioTrackFields()
{
    using A = AudioTrackInfo;
    static const QList<Field<A>> fields {
        field<A>("Codec", &A::Codec),
        field<A>("BitRate", &A::BitRate),
        field<A>("Channels", &A::Channels),
        field<A>("Duration", &A::Duration),
    };
    return fields;
}

const QList<JsonLine::Field<DisplaySize>> &JsonLine::displaySizeFields()
{
    using D = DisplaySize;
    static const QList<Field<D>> fields {
        field<D>("Width", &D::Width),
        field<D>("Height", &D::Height),
    };
    return fields;
}

const QList<JsonLine::Field<EncodeProof>> &JsonLine::proofFields()
{
    using P = EncodeProof;
    // Keys need not match member names (ExpectedSeconds is printed as ExpectedDuration), and a
    // lambda can stand in for a member because field uses std::invoke.
    static const QList<Field<P>> fields {
        field<P>("SourceBytes", &P::SourceBytes),
        field<P>("OutputBytes", &P::OutputBytes),
        field<P>("ExpectedDuration", &P::ExpectedSeconds),
        field<P>("OutputDuration", &P::OutputSeconds),
        field<P>("Video", &P::Video),
        field<P>("AudioStreams", &P::AudioStreams),
        field<P>("SourceAudioStreams", &P::SourceAudioStreams),
        field<P>("SubtitleStreams", &P::SubtitleStreams),
        field<P>("SourceSubtitleStreams", &P::SourceSubtitleStreams),
        field<P>("MetadataLost", &P::MetadataLost),
        field<P>("MinimumSsim", &P::MinimumSsim),
        field<P>(
            "Original",
            [](const P &proof) { return QString::fromLatin1(OriginalFateKey(proof.Original)); }),
        field<P>("OriginalAt", &P::OriginalAt),
        field<P>("Text", &P::Text),
    };
    return fields;
}

void JsonLine::String(const QString &value)
{
    // The byte length is passed explicitly, so a string with an embedded NUL is written whole
    // rather than cut short.
    const QByteArray utf8 = value.toUtf8();
    m_writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void JsonLine::Double(double value)
{
    // JSON has no NaN or infinity, so a non-finite value, such as an unknown duration stored as
    // NaN, is written as null.
    if (std::isfinite(value))
        m_writer.Double(value);
    else
        m_writer.Null();
}

JsonLine &JsonLine::Add(const char *key, const QString &value)
{
    // Inside an object the writer expects a key before each value, so every Add writes its key
    // first.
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

JsonLine &JsonLine::Add(const char *key, const QList<AudioTrackInfo> &tracks)
{
    m_writer.Key(key);
    m_writer.StartArray();
    // Each track becomes a nested object, written through the same field table that defines its
    // members.
    for (const AudioTrackInfo &track : tracks)
        Object(track, audioTrackFields());
    m_writer.EndArray();
    return *this;
}

JsonLine &JsonLine::Add(const char *key, const DisplaySize &size)
{
    m_writer.Key(key);
    // The size is written as a nested object holding Width and Height.
    Object(size, displaySizeFields());
    return *this;
}

JsonLine &JsonLine::Add(const char *key, const QStringList &values)
{
    m_writer.Key(key);
    m_writer.StartArray();
    for (const QString &value : values)
        String(value);
    m_writer.EndArray();
    return *this;
}

JsonLine &JsonLine::Add(const char *key, const std::optional<double> &value)
{
    m_writer.Key(key);
    // An empty optional is null; a present but non-finite value also ends as null, through Double.
    if (value)
        Double(*value);
    else
        m_writer.Null();
    return *this;
}

JsonLine &JsonLine::Add(const char *key, const EncodeProof &proof)
{
    m_writer.Key(key);
    Object(proof, proofFields());
    return *this;
}

JsonLine &JsonLine::AddMedia(const MediaInfo &info)
{
    // The media members go straight into the current object rather than into a nested one; each
    // field's Write chooses the Add overload that matches the member's type.
    for (const Field<MediaInfo> &f : mediaFields())
        f.Write(*this, info);
    return *this;
}

QString JsonLine::Text()
{
    // The guard lets Text be called again without closing the object a second time.
    if (!m_closed) {
        m_writer.EndObject();
        m_closed = true;
    }
    return escapeOtherControls(
        QString::fromUtf8(m_buffer.GetString(), qsizetype(m_buffer.GetSize())));
}

QString JsonLine::Array(const QStringList &values)
{
    // Array uses its own buffer and writer, so it needs no JsonLine and returns only a bare array,
    // for example ["a","b"].
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const QString &value : values) {
        const QByteArray utf8 = value.toUtf8();
        writer.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
    }
    writer.EndArray();
    // The same control escaping as in Text is applied to the array.
    return escapeOtherControls(QString::fromUtf8(buffer.GetString(), qsizetype(buffer.GetSize())));
}

} // namespace tuk::cli
