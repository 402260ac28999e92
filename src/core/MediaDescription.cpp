// Media texts built from probed facts and export options; pure functions.
#include "core/MediaDescription.h"

#include "core/FormatSize.h"
#include "core/MediaJob.h"
#include "core/OutputShape.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace tuk::MediaDescription {

namespace {

// A 128-bit signed integer, a GCC/Clang extension that `__extension__` keeps pedantic builds from
// warning about. It gives bit-rate products and summed file sizes room before they are clamped to
// int64.
__extension__ typedef __int128 Int;

// Every byte count is clamped to this before it leaves this file.
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// A decimal rounded to at most `decimals` digits (halves away from zero), trailing zeros
// dropped, "." as separator.
QString compact(const Decimal &value, int decimals)
{
    // For example, 128.456 at 2 decimals rounds to "128.46", and "64.00" is trimmed to "64".
    QString text = value.rounded(decimals, Decimal::Rounding::HalfAwayFromZero).toString();
    // Zeros are stripped only after a decimal point, so "100" keeps its zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Whole bytes of `bitRate` bits per second over `seconds`, exact in decimal, at most int64 max.
std::int64_t estimatedBytes(std::int64_t bitRate, double seconds)
{
    const auto exact = Decimal::fromDouble(seconds);
    // When `seconds` has no exact decimal form, the estimate saturates to the int64 maximum.
    if (!exact)
        return int64Max;
    Int unscaled = 0;
    // The decimal's digits are read as one integer, with the point skipped: 12.5 becomes 125 at
    // scale 1.
    for (const QChar c : exact->toString()) {
        if (c >= u'0' && c <= u'9')
            unscaled = unscaled * 10 + (c.unicode() - u'0');
    }
    // Dividing by 8 bits per byte times 10^scale puts the point back. For example, 12.5 s at
    // 128000 bit/s gives 128000 × 125 / 80 = 200000 bytes.
    Int denominator = 8;
    for (int i = 0; i < exact->scale(); ++i)
        denominator *= 10;
    // Integer division truncates to whole bytes.
    const Int bytes = Int(bitRate) * unscaled / denominator;
    return bytes > int64Max ? int64Max : std::int64_t(bytes);
}

QString audioCodecText(const QString &codec)
{
    if (codec.isEmpty())
        return QCoreApplication::translate("MediaDescription", "编码未知");
    // Any pcm_ variant, such as "pcm_s16le", shows as "PCM"; other names are upper-cased, so "aac"
    // becomes "AAC".
    if (codec.startsWith(QLatin1String("pcm_")))
        return QStringLiteral("PCM");
    return codec.toUpper();
}

// The duration appears only when at least one job was probed; otherwise the awaiting-probe
// placeholder stands in its place.
QString selectionText(int count, Int totalBytes, bool anyProbed, double totalSeconds)
{
    // The 128-bit sum is clamped to int64 before FormatSize::Units sees it.
    const std::int64_t bytes = totalBytes > int64Max ? int64Max : std::int64_t(totalBytes);
    return QCoreApplication::translate("MediaDescription",
                                       "已选中 %1 个任务\n总时长：%2\n总大小：%3")
        .arg(QString::number(count),
             anyProbed ? Duration(totalSeconds)
                       : QCoreApplication::translate("MediaDescription", "待探测"),
             FormatSize::Units(bytes));
}

} // namespace

QString Duration(double seconds)
{
    // Negative values, zero and NaN all become 0, because NaN fails the > test.
    if (!(seconds > 0))
        seconds = 0;
    // The cap of 9e15 s keeps the int64 conversion in range, and floor drops the fraction.
    const double whole = std::floor(std::min(seconds, 9.0e15));
    const auto total = std::int64_t(whole);
    // For example, 3725 s gives 1 h 2 min 5 s, shown as "1:02:05", while 65 s shows as "01:05";
    // hours are never padded.
    const std::int64_t hours = total / 3600;
    const int minutes = int(total % 3600 / 60);
    const int secs = int(total % 60);
    const auto two = [](int v) {
        // Zero-pads minutes and seconds to two digits.
        return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
    };
    if (hours >= 1)
        return QString::number(hours) + u':' + two(minutes) + u':' + two(secs);
    return two(minutes) + u':' + two(secs);
}

QString Pixels(const QString &pixelFormat)
{
    // Matches planar YUV, including full-range yuvj and alpha yuva; a missing bit depth means 8.
    // So "yuv422p10le" gives "10bit-422" and "yuvj420p" gives "8bit-420".
    static const QRegularExpression pattern(
        QStringLiteral("^(?:yuvj?|yuva)(420|422|444|440|411|410)p(?:(\\d+)(?:le|be))?$"));
    const auto match = pattern.match(pixelFormat);
    if (match.hasMatch()) {
        const QString depth = match.captured(2).isEmpty() ? QStringLiteral("8") : match.captured(2);
        return depth + QStringLiteral("bit-") + match.captured(1);
    }
    // These semi-planar formats are outside the pattern, so they are matched by name.
    if (pixelFormat == QLatin1String("nv12") || pixelFormat == QLatin1String("nv21"))
        return QStringLiteral("8bit-420");
    if (pixelFormat == QLatin1String("p010le") || pixelFormat == QLatin1String("p010be"))
        return QStringLiteral("10bit-420");
    if (pixelFormat.isEmpty())
        return QCoreApplication::translate("MediaDescription", "像素格式未知");
    // Any other non-empty format is shown as ffprobe named it.
    return pixelFormat;
}

bool Is8Bit420(const QString &pixelFormat)
{
    // Only these four exact names count; "p010le" or "yuv420p10le" do not.
    return pixelFormat == QLatin1String("yuv420p") || pixelFormat == QLatin1String("yuvj420p")
        || pixelFormat == QLatin1String("nv12") || pixelFormat == QLatin1String("nv21");
}

QString VideoCodecName(const QString &codec)
{
    if (codec == QLatin1String("h264"))
        return QStringLiteral("H.264");
    if (codec == QLatin1String("hevc"))
        return QStringLiteral("H.265");
    if (codec.isEmpty())
        return QCoreApplication::translate("MediaDescription", "编码未知");
    return codec.toUpper();
}

QString Describe(const MediaInfo &source, bool withCodec)
{
    QStringList lines;
    if (source.HasVideo) {
        // The size shown has the sample aspect and rotation applied, not the coded width and
        // height.
        const auto size = source.DisplaySize();
        lines << QCoreApplication::translate("MediaDescription", "视频：")
                + (withCodec ? VideoCodecName(source.VideoEncoding) + QStringLiteral("  ")
                             : QString())
                + QCoreApplication::translate("MediaDescription", "时长 ")
                + Duration(source.Duration) + QStringLiteral("  ") + QString::number(size.Width)
                + u'x' + QString::number(size.Height) + QStringLiteral("  ")
                + Pixels(source.PixelFormat);
    }
    // No audio stream at all gives the single no-audio line.
    if (source.AudioCount < 1) {
        lines << QCoreApplication::translate("MediaDescription", "音频：无音轨");
    } else if (source.AudioTracks.isEmpty()) {
        lines << (source.HasVideo ? QCoreApplication::translate("MediaDescription", "音频：")
                                  : QCoreApplication::translate("MediaDescription", "纯音频："))
                + QCoreApplication::translate("MediaDescription", "编码 / 码率未知  ")
                + QString::number(source.MaxChannels)
                + QCoreApplication::translate("MediaDescription", "声道");
    } else {
        const auto count = source.AudioTracks.size();
        for (qsizetype i = 0; i < count; ++i) {
            const AudioTrackInfo &track = source.AudioTracks[i];
            QString label = source.HasVideo
                ? QCoreApplication::translate("MediaDescription", "音频")
                : QCoreApplication::translate("MediaDescription", "纯音频");
            // Labels are numbered from 1 only when there are several tracks.
            if (count > 1)
                label += u' ' + QString::number(i + 1);
            // Bits per second become exact kbps by parsing "<bits>e-3": 128000 gives "128kbps" and
            // 96500 gives "96.5kbps".
            const QString rate = track.BitRate < 1
                ? QCoreApplication::translate("MediaDescription", "码率未知")
                : compact(*Decimal::parse(QString::number(track.BitRate) + QStringLiteral("e-3")),
                          2)
                    + QStringLiteral("kbps");
            QString estimate;
            // The size estimate appears only when both bit rate and duration are positive.
            if (track.BitRate > 0 && track.Duration > 0) {
                estimate = QCoreApplication::translate("MediaDescription", " （约 ")
                    + FormatSize::Units(estimatedBytes(track.BitRate, track.Duration))
                    + QCoreApplication::translate("MediaDescription", "）");
            }
            lines << label + QCoreApplication::translate("MediaDescription", "：")
                    + audioCodecText(track.Codec) + u' ' + rate + u' '
                    + QString::number(track.Channels)
                    + QCoreApplication::translate("MediaDescription", "声道") + estimate;
        }
    }
    return lines.join(u'\n');
}

QString Planned(const MediaInfo &source, const EncodeOptions &options)
{
    if (!options.Video && !options.Audio)
        return QCoreApplication::translate("MediaDescription", "未选择输出");
    QStringList lines;
    if (options.Video) {
        const FrameSize size = PathTemplates::Dimensions(source, options, true);
        // Only the ArchiveHigh preset is described as 10-bit 4:2:2; every other preset is
        // described as 8-bit 4:2:0.
        lines << QCoreApplication::translate("MediaDescription", "视频：")
                + (options.Codec == VideoCodec::H265 ? QStringLiteral("H.265")
                                                     : QStringLiteral("H.264"))
                + QStringLiteral("  ") + QString::number(size.Width) + u'x'
                + QString::number(size.Height) + QStringLiteral("  ")
                + (options.Preset == Preset::ArchiveHigh ? QStringLiteral("10bit-422")
                                                         : QStringLiteral("8bit-420"));
    }
    if (options.Audio) {
        const bool mp3 = options.IsMp3();
        // Copy mode shows no bit rate; otherwise the text shows MP3 or AAC with the options' bit
        // rate, for example "AAC 192kbps".
        const QString codec = options.AudioMode == AudioMode::Copy
            ? QCoreApplication::translate("MediaDescription", "直拷")
            : (mp3 ? QStringLiteral("MP3 ") : QStringLiteral("AAC "))
                + options.AudioBitrate().toCompactString() + QStringLiteral("kbps");
        // MP3 output, or a source without audio, is described as 2 channels; otherwise the count
        // follows the source's MaxChannels.
        const int channels = mp3 || !source.HasAudio() ? 2 : source.MaxChannels;
        // The track count is shown only for non-MP3 output from a source with two or more tracks.
        const QString tracks = !mp3 && source.AudioCount >= 2
            ? QStringLiteral(" · ") + QString::number(source.AudioCount)
                + QCoreApplication::translate("MediaDescription", "音轨")
            : QString();
        lines << (options.Video ? QCoreApplication::translate("MediaDescription", "音频")
                                : QCoreApplication::translate("MediaDescription", "纯音频"))
                + QCoreApplication::translate("MediaDescription", "：") + codec
                + QStringLiteral("  ") + QString::number(channels)
                + QCoreApplication::translate("MediaDescription", "声道") + tracks;
    } else {
        // With audio off, the no-audio line appears even when the source has audio.
        lines << QCoreApplication::translate("MediaDescription", "音频：无音轨");
    }
    return lines.join(u'\n');
}

QString DescribeSelection(const QList<const MediaJob *> &jobs)
{
    // Sizes are summed in 128 bits, so many large files cannot overflow before the clamp in
    // selectionText.
    Int totalBytes = 0;
    double totalSeconds = 0;
    bool anyProbed = false;
    for (const MediaJob *job : jobs) {
        // A negative source size counts as zero.
        totalBytes += std::max<std::int64_t>(0, job->SourceBytes());
        // Only probed jobs add duration, and a negative duration counts as zero.
        if (job->Info()) {
            anyProbed = true;
            totalSeconds += std::max(0.0, job->Info()->Duration);
        }
    }
    return selectionText(int(jobs.size()), totalBytes, anyProbed, totalSeconds);
}

// The raw pointers borrow from `jobs`, which keeps the tasks alive for the length of the call.
QString DescribeSelection(const QList<std::shared_ptr<MediaJob>> &jobs)
{
    QList<const MediaJob *> plain;
    plain.reserve(jobs.size());
    for (const auto &job : jobs)
        plain << job.get();
    return DescribeSelection(plain);
}

} // namespace tuk::MediaDescription
