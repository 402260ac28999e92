// ffprobe's JSON reply read member by member as text, with the duration, audio bit-rate and
// cover-picture rules the rest of the program relies on.
#include "core/MediaProbe.h"

#include "core/ActiveTimeout.h"
#include "core/ProcessRunner.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tuk {

namespace {

using Value = rapidjson::Value;

// White space as number parsing allows it around a value: tab to carriage return and space.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    // The range tab to carriage return is U+0009 to U+000D, so line feed, vertical tab and form
    // feed also count as blank.
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Returns a view into the same text, so nothing is copied. An empty or all-blank text gives an
// empty view because the second loop stops at `begin`.
QStringView trimmedBlank(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Every structural failure of Parse goes through here, so all such messages share the same
// translated lead-in and the data error kind.
TukError readerFailure(const QString &reason)
{
    return TukError::data(QCoreApplication::translate("MediaProbe", "无法解析 ffprobe 的输出：")
                          + reason);
}

// A member's JSON text: a string's value or a number's literal digits (numbers are kept as
// strings by the reader); missing, null and structured members give the empty text.
QString textOf(const Value &value)
{
    // The explicit length keeps an embedded zero byte from cutting the text short.
    if (value.IsString())
        return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
    // A boolean becomes its JSON spelling, which every number reader below then turns into 0.
    if (value.IsBool())
        return value.GetBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// An absent member gives the empty text. ParseReal and ParseInt64 map that to 0 and ParseTimeSpan
// to nothing, so callers need no separate presence check.
QString textOf(const Value &object, const char *name)
{
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? QString() : textOf(member->value);
}

// The pointer points into the document and is only valid while that document lives, which here is
// the local of Parse.
const Value *memberOf(const Value &object, const char *name)
{
    const auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// Returns its argument so the check can sit inline in an expression. `what` names the JSON
// location in the message, such as "streams[]".
const Value &requireObject(const Value &value, const char *what)
{
    if (!value.IsObject())
        throw readerFailure(
            QCoreApplication::translate("MediaProbe", "“%1”应为对象。").arg(QLatin1String(what)));
    return value;
}

const Value &requireArray(const Value &value, const char *what)
{
    if (!value.IsArray())
        throw readerFailure(
            QCoreApplication::translate("MediaProbe", "“%1”应为数组。").arg(QLatin1String(what)));
    return value;
}

// JSON member names are always strings, so GetString is safe here. The match ignores case, so
// "bps-eng" matches "BPS-eng".
bool nameIs(const Value &name, const char *first, const char *second)
{
    const QString text = QString::fromUtf8(name.GetString(), qsizetype(name.GetStringLength()));
    return text.compare(QLatin1String(first), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String(second), Qt::CaseInsensitive) == 0;
}

// ffprobe's log at warning level, each line tagged with its level: the errors as ffprobe
// prints them at error level, and whether the duration was only estimated from the bit rate.
struct ProbeLog
{
    // Holds the lines of panic, fatal and error level with their level tag removed but any
    // bracketed prefix kept, plus the untagged lines that follow them, joined by line feeds.
    QString Errors;
    // Once any warning line mentions the estimate, this stays set.
    bool DurationEstimated = false;

    static ProbeLog Read(const QString &text)
    {
        // Group 1 captures an optional bracketed prefix with its space, and group 2 the level. The
        // whole match ends after the space that follows the level tag.
        static const QRegularExpression tag(
            QStringLiteral("^((?:\\[[^\\]]*\\] )?)\\[(panic|fatal|error|warning)\\] "));
        ProbeLog log;
        QStringList kept;
        // An untagged line continues the message before it; a tool that tags nothing is read as
        // reporting errors.
        bool warning = false;
        for (const QString &line : text.split(u'\n')) {
            const QRegularExpressionMatch match = tag.match(line);
            if (!match.hasMatch()) {
                if (!warning)
                    kept << line;
                continue;
            }
            // Only "warning" drops a line, so panic, fatal and error lines are all kept.
            warning = match.captured(2) == u"warning";
            if (warning) {
                log.DurationEstimated = log.DurationEstimated
                    || line.contains(QLatin1String("Estimating duration from bitrate"));
                continue;
            }
            // Rebuilds the line without its level tag, so "[x] [error] bad frame" becomes "[x] bad
            // frame".
            kept << match.captured(1) + line.mid(match.capturedEnd(0));
        }
        log.Errors = kept.join(u'\n');
        return log;
    }
};

// The end of the last "out_time_us=" of ffmpeg's progress report in seconds; none when it
// reported no time.
std::optional<double> progressEnd(const QString &report)
{
    std::optional<double> end;
    for (const QStringView line : QStringView(report).split(u'\n')) {
        if (!line.startsWith(QLatin1String("out_time_us=")))
            continue;
        // ParseInt64 gives 0 for junk, so an unreadable, zero or negative value is skipped and the
        // earlier end stands. A later valid line overwrites an earlier one.
        const std::int64_t microseconds
            = MediaProbe::ParseInt64(line.mid(qsizetype(sizeof("out_time_us=") - 1)));
        if (microseconds > 0)
            end = double(microseconds) / 1'000'000.0;
    }
    return end;
}

} // namespace

MediaProbe::MediaProbe(QString ffprobePath, std::chrono::milliseconds activeLimit,
                       QString ffmpegPath)
    : m_ffprobePath(std::move(ffprobePath))
    , m_activeLimit(activeLimit)
    , m_ffmpegPath(std::move(ffmpegPath))
{ }

// This must stay in step with ProbeLog::Read, whose tag pattern depends on the level prefixes that
// "level+" turns on.
QStringList MediaProbe::Arguments(const QString &path)
{
    // Warnings too, tagged, for the one that tells an estimated duration.
    return {QStringLiteral("-v"),
            QStringLiteral("level+warning"),
            QStringLiteral("-show_streams"),
            QStringLiteral("-show_format"),
            QStringLiteral("-of"),
            QStringLiteral("json"),
            path};
}

QStringList MediaProbe::MeasureArguments(const QString &path)
{
    // The "?" after each map makes a missing video or audio kind no error, and "-c copy" avoids
    // decoding. "-f null" with output "-" writes nothing, and "-progress pipe:1" sends the
    // key=value lines that progressEnd reads. "-nostdin" keeps ffmpeg from reading standard input.
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-nostdin"),
            QStringLiteral("-i"),
            path,
            QStringLiteral("-map"),
            QStringLiteral("0:v?"),
            QStringLiteral("-map"),
            QStringLiteral("0:a?"),
            QStringLiteral("-c"),
            QStringLiteral("copy"),
            QStringLiteral("-f"),
            QStringLiteral("null"),
            QStringLiteral("-progress"),
            QStringLiteral("pipe:1"),
            QStringLiteral("-nostats"),
            QStringLiteral("-")};
}

MediaInfo MediaProbe::Read(const QString &path, const RunContext &context) const
{
    // One active time-out covers both the ffprobe run and the optional ffmpeg measurement, because
    // both runs use the same `limited` context.
    ActiveTimeout timeout(context.token, m_activeLimit, context.control);
    const RunContext limited {timeout.token(), context.control};
    const ProcessResult result = ProcessRunner::Run(m_ffprobePath, Arguments(path), limited);
    // The log is read before the exit code is checked, because both the failure reason and the
    // estimate flag come from it.
    const ProbeLog log = ProbeLog::Read(result.Error);
    if (result.ExitCode != 0) {
        timeout.Dispose();
        // A program that fails without a word (not ffprobe at all, or a broken one) still
        // deserves a reason the user can act on.
        const QString reason = !log.Errors.trimmed().isEmpty()
            ? log.Errors
            : QCoreApplication::translate(
                  "MediaProbe", "%1 以退出码 %2 结束，没有给出错误信息；请确认它是可用的 ffprobe。")
                  .arg(m_ffprobePath)
                  .arg(result.ExitCode);
        throw TukError::data(QCoreApplication::translate("MediaProbe", "无法读取媒体：") + reason);
    }
    // The text goes back to UTF-8 bytes for rapidjson, and Parse's failures reach the caller as
    // they are.
    MediaInfo info = Parse(path, result.Output.toUtf8());
    // A length guessed from the bit rate can be several times the real one (a variable bit
    // rate MP3 without a length header): an encode would pad to it or fail its check.
    if (log.DurationEstimated && !m_ffmpegPath.isEmpty()) {
        // A failed run or a report with no time leaves ffprobe's estimate in place instead of
        // failing the read.
        const ProcessResult measured
            = ProcessRunner::Run(m_ffmpegPath, MeasureArguments(path), limited);
        const std::optional<double> end
            = measured.ExitCode == 0 ? progressEnd(measured.Output) : std::nullopt;
        if (end) {
            // Every audio track takes the measured end too, replacing the per-track value Parse
            // gave, so the tracks agree with the whole.
            info.Duration = *end;
            for (AudioTrackInfo &track : info.AudioTracks)
                track.Duration = *end;
        }
    }
    timeout.Dispose();
    return info;
}

MediaInfo MediaProbe::Parse(const QString &path, const QByteArray &json)
{
    // Iterative: the reply describes an outside file, and nesting deep enough to exhaust the
    // stack must be a bad reply, not a crash.
    rapidjson::Document document;
    // Numbers are read as strings so that the Parse readers decide form and range. For example, a
    // bit_rate of 99999999999999999999 becomes 0 instead of a rounded double.
    document.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
        json.constData(), std::size_t(json.size()));
    if (document.HasParseError()) {
        throw readerFailure(
            QCoreApplication::translate("MediaProbe", "%1（位置 %2）")
                .arg(QString::fromUtf8(rapidjson::GetParseError_En(document.GetParseError())),
                     QString::number(document.GetErrorOffset())));
    }
    requireObject(document, "/");

    double duration = 0;
    QMap<QString, QString> containerTags;
    // "format" is optional. Without it the duration starts at 0, there are no container tags, and
    // the streams can still supply a duration.
    if (const Value *format = memberOf(document, "format")) {
        // A duration such as "N/A" fails ParseReal's form check and gives 0.
        duration = ParseReal(textOf(requireObject(*format, "format"), "duration"));
        if (const Value *tags = memberOf(*format, "tags")) {
            // For a repeated tag name, QMap::insert keeps the last value.
            for (const auto &tag : requireObject(*tags, "tags").GetObject())
                containerTags.insert(textOf(tag.name), textOf(tag.value));
        }
    }

    const Value *streams = memberOf(document, "streams");
    if (!streams)
        throw readerFailure(QCoreApplication::translate("MediaProbe", "缺少“streams”。"));
    requireArray(*streams, "streams");

    QList<AudioTrackInfo> tracks;
    int audioCount = 0;
    int maxChannels = 0;
    const Value *video = nullptr;
    QStringList subtitleCodecs;
    for (const Value &entry : streams->GetArray()) {
        const Value &stream = requireObject(entry, "streams[]");
        // The overall duration is the largest of the format's and every stream's, counting video
        // and subtitle streams too.
        duration = std::max(duration, ParseReal(textOf(stream, "duration")));
        const QString type = textOf(stream, "codec_type");
        if (type == QLatin1String("audio")) {
            AudioTrackInfo track;
            track.Codec = textOf(stream, "codec_name");
            track.Channels = ParseInt32(textOf(stream, "channels"));
            track.BitRate = ParseInt64(textOf(stream, "bit_rate"));
            // Zero marks the rate as unknown, which lets the BPS tag and then the PCM rule below
            // fill it in.
            if (track.BitRate < 1)
                track.BitRate = 0;
            track.Duration = ParseReal(textOf(stream, "duration"));
            if (const Value *tags = memberOf(stream, "tags")) {
                for (const auto &tag : requireObject(*tags, "tags").GetObject()) {
                    // The first BPS tag that yields a positive number wins. Later ones are skipped
                    // because the rate is no longer 0.
                    if (track.BitRate == 0 && nameIs(tag.name, "BPS", "BPS-eng")) {
                        track.BitRate = std::max<std::int64_t>(0, ParseInt64(textOf(tag.value)));
                    }
                    if (track.Duration <= 0 && nameIs(tag.name, "DURATION", "DURATION-eng")) {
                        // For example, "00:03:25.120000000" gives 205.12 seconds. A negative span
                        // is clamped to 0.
                        if (const auto span = ParseTimeSpan(textOf(tag.value)))
                            track.Duration = std::max(0.0, *span);
                    }
                }
            }
            // For PCM the rate is sample rate times channels times bits per sample, for example
            // 48000 × 2 × 16 = 1536000 bit/s. This applies only when neither the stream nor a tag
            // gave a rate.
            if (track.BitRate == 0 && track.Codec.startsWith(QLatin1String("pcm_"))) {
                // Wraps like 64-bit arithmetic does; no undefined overflow on absurd values.
                const auto product = std::uint64_t(ParseInt32(textOf(stream, "sample_rate")))
                    * std::uint64_t(std::int64_t(track.Channels))
                    * std::uint64_t(std::int64_t(ParseInt32(textOf(stream, "bits_per_sample"))));
                track.BitRate = std::int64_t(product);
            }
            // A duration that came only from the DURATION tag also raises the overall duration.
            duration = std::max(duration, track.Duration);
            tracks.append(track);
            ++audioCount;
            maxChannels = std::max(maxChannels, track.Channels);
        } else if (type == QLatin1String("subtitle")) {
            subtitleCodecs << textOf(stream, "codec_name");
        } else if (type == QLatin1String("video") && !video) {
            bool coverPicture = false;
            if (const Value *disposition = memberOf(stream, "disposition")) {
                // A disposition that is not an object is ignored, unlike tags, which must be
                // objects.
                if (disposition->IsObject())
                    coverPicture = ParseInt64(textOf(*disposition, "attached_pic")) == 1;
            }
            if (!coverPicture)
                video = &stream;
        }
    }

    // A file with audio only is accepted. One with only subtitles or only cover pictures is not.
    if (!video && audioCount == 0)
        throw TukError(TukError::Kind::UnsupportedFormat,
                       QCoreApplication::translate("MediaProbe", "没有可用的视频或音频轨道。"));
    // Every absent or unreadable duration reads as 0, so a file where no source gives a positive
    // one ends here.
    if (duration <= 0)
        throw TukError(TukError::Kind::UnsupportedFormat,
                       QCoreApplication::translate("MediaProbe",
                                                   "无法确定素材时长，不支持直播流或无时长输入。"));

    MediaInfo info;
    info.Path = path;
    info.HasVideo = video != nullptr;
    info.AudioCount = audioCount;
    info.Duration = duration;
    info.MaxChannels = maxChannels;
    info.Tags = containerTags;
    info.SubtitleCodecs = subtitleCodecs;
    if (video) {
        // Entries must be objects. Of those, the last one holding a "rotation" member sets the
        // value.
        if (const Value *sideData = memberOf(*video, "side_data_list")) {
            for (const Value &element : requireArray(*sideData, "side_data_list").GetArray()) {
                const Value &item = requireObject(element, "side_data_list[]");
                if (item.HasMember("rotation"))
                    info.Rotation = ParseInt32(textOf(item, "rotation"));
            }
        }
        const double aspect = ParseFraction(textOf(*video, "sample_aspect_ratio"));
        // "0:1" or "N/A" gives 0 and falls back to 1, while "4:3" gives 1.333….
        info.SampleAspect = aspect > 0 ? aspect : 1;
        info.Width = ParseInt32(textOf(*video, "width"));
        info.Height = ParseInt32(textOf(*video, "height"));
        // For example, "30000/1001" gives 29.97. "0/0" has a zero denominator and falls through to
        // ParseReal, which gives 0.
        info.Fps = ParseFraction(textOf(*video, "avg_frame_rate"));
        info.PixelFormat = textOf(*video, "pix_fmt");
        info.Primaries = textOf(*video, "color_primaries");
        info.Transfer = textOf(*video, "color_transfer");
        info.Matrix = textOf(*video, "color_space");
        info.Range = textOf(*video, "color_range");
        info.VideoEncoding = textOf(*video, "codec_name");
    }
    // This runs after the loop, so each fallback uses the final maximum over all streams.
    for (AudioTrackInfo &track : tracks) {
        if (!(track.Duration > 0))
            track.Duration = duration;
    }
    info.AudioTracks = tracks;
    return info;
}

double MediaProbe::ParseReal(QStringView text)
{
    const QStringView value = trimmedBlank(text);
    // Validate the invariant form first: sign, digits with at most one point, exponent.
    std::string ascii;
    ascii.reserve(std::size_t(value.size()));
    qsizetype i = 0;
    const qsizetype n = value.size();
    bool negative = false;
    if (i < n && (value[i] == u'+' || value[i] == u'-'))
        negative = value[i++] == u'-';
    int digits = 0;
    while (i < n && isDigit(value[i])) {
        ascii += char(value[i++].unicode());
        ++digits;
    }
    if (i < n && value[i] == u'.') {
        ascii += '.';
        ++i;
        while (i < n && isDigit(value[i])) {
            ascii += char(value[i++].unicode());
            ++digits;
        }
    }
    // A digit is needed before or after the point: "." and "-" give 0, while ".5" and "5." are
    // read.
    if (digits == 0)
        return 0;
    if (i < n && (value[i] == u'e' || value[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (value[i] == u'+' || value[i] == u'-'))
            ascii += char(value[i++].unicode());
        int exponentDigits = 0;
        while (i < n && isDigit(value[i])) {
            ascii += char(value[i++].unicode());
            ++exponentDigits;
        }
        // An 'e' must be followed by digits, so "1e" gives 0, not 1.
        if (exponentDigits == 0)
            return 0;
    }
    // Trailing text such as "12s" or "N/A" gives 0.
    if (i != n)
        return 0;
    double result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // An overflow such as "1e999" makes from_chars report out of range, which gives 0.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(result))
        return 0;
    return negative ? -result : result;
}

std::int64_t MediaProbe::ParseInt64(QStringView text)
{
    const QStringView value = trimmedBlank(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        negative = value[i++] == u'-';
    // An empty text or a lone sign gives 0.
    if (i == value.size())
        return 0;
    // Accumulate as a negative number so the most negative value fits too.
    std::int64_t result = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < value.size(); ++i) {
        // Any non-digit after the sign gives 0, including a point, so "12.0" does not read as 12.
        if (!isDigit(value[i]))
            return 0;
        const int digit = value[i].unicode() - u'0';
        // `result` is at most 0 here. This test is exactly `result * 10 - digit < lowest`, written
        // so that the test itself cannot overflow.
        if (result < (lowest + digit) / 10)
            return 0;
        result = result * 10 - digit;
    }
    if (negative)
        return result;
    // "-9223372036854775808" is returned as is, but the same digits without a sign cannot be
    // negated and give 0.
    return result == lowest ? 0 : -result;
}

int MediaProbe::ParseInt32(QStringView text)
{
    const std::int64_t value = ParseInt64(text);
    // An out-of-range value gives 0 rather than being clamped, so "3000000000" gives 0.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

double MediaProbe::ParseFraction(QStringView text)
{
    // Separators are counted over the untrimmed text. Two or more, as in "1:2:3", skip the
    // division, and ParseReal then gives 0.
    qsizetype separators = 0;
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'/' || text[i] == u':') {
            ++separators;
            at = i;
        }
    }
    if (separators == 1) {
        const double denominator = ParseReal(text.sliced(at + 1));
        // A zero or unreadable denominator falls through to ParseReal on the whole text, which
        // still holds the separator and so gives 0.
        if (denominator != 0)
            return ParseReal(text.first(at)) / denominator;
    }
    return ParseReal(text);
}

std::optional<double> MediaProbe::ParseTimeSpan(QStringView text)
{
    const QStringView value = trimmedBlank(text);
    qsizetype i = 0;
    const qsizetype n = value.size();
    // Reads at most `maxDigits` digits, advancing the shared `i`. An extra digit is left for the
    // next check to reject, so "1:234:00" fails where a ':' is expected.
    auto number = [&](int maxDigits) -> std::optional<std::int64_t> {
        std::int64_t result = 0;
        int count = 0;
        while (i < n && isDigit(value[i]) && count < maxDigits) {
            result = result * 10 + (value[i++].unicode() - u'0');
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        return result;
    };
    bool negative = false;
    // Only '-' is accepted, so "+1:00:00" has no first number and gives nothing.
    if (i < n && value[i] == u'-') {
        negative = true;
        ++i;
    }
    auto first = number(9);
    if (!first)
        return std::nullopt;
    std::int64_t days = 0;
    std::int64_t hours = *first;
    bool withDays = false;
    // With a point, the first field was days: "1.02:00:00" is one day and two hours.
    if (i < n && value[i] == u'.') {
        ++i;
        withDays = true;
        days = *first;
        const auto h = number(2);
        if (!h)
            return std::nullopt;
        hours = *h;
    }
    if (i >= n || value[i] != u':')
        return std::nullopt;
    ++i;
    const auto minutes = number(2);
    if (!minutes || i >= n || value[i] != u':')
        return std::nullopt;
    ++i;
    const auto seconds = number(2);
    if (!seconds)
        return std::nullopt;
    // The fraction counts in 100-ns ticks; further digits are dropped.
    std::int64_t ticks = 0;
    if (i < n && value[i] == u'.') {
        ++i;
        int count = 0;
        while (i < n && isDigit(value[i])) {
            // Digits past the seventh are read and ignored. A short fraction is padded, so ".5"
            // becomes 5000000 ticks.
            if (count < 7)
                ticks = ticks * 10 + (value[i].unicode() - u'0');
            ++i;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        for (; count < 7; ++count)
            ticks *= 10;
    }
    // Hours above 23 are refused only when there is a days part, so "25:00:00" reads as 25 hours.
    if (i != n || (withDays && hours > 23) || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    const std::int64_t wholeSeconds = days * 86400 + hours * 3600 + *minutes * 60 + *seconds;
    // In whole ticks where they fit, so 10.5 s reads as exactly 10.5.
    const double total = wholeSeconds < 900'000'000'000
        ? double(wholeSeconds * 10'000'000 + ticks) / 1e7
        : double(wholeSeconds) + double(ticks) / 1e7;
    // The sign applies to the whole span, so "-0:00:01.5" gives -1.5.
    return negative ? -total : total;
}

} // namespace tuk
