// Argument lists in their fixed order; every number culture-independent.
#include "core/EncoderArguments.h"

#include "core/EncoderValidation.h"
#include "core/KeptSubtitles.h"
#include "core/OutputShape.h"
#include "core/VideoFilters.h"

namespace tuk::EncoderService {

namespace {

// Colour tags that are empty, "unknown" or "unspecified" count as absent, so BuildArguments writes
// no such tag for the output.
bool unset(const QString &value)
{
    return value.isEmpty() || value == u"unknown" || value == u"unspecified";
}

// ArchiveHigh always gets 10-bit 4:2:2; otherwise the name decides, nv12 for QSV and yuv420p for
// everything else, the same split EncoderTestArguments uses.
QString pixelFormatFor(const EncodeOptions &options, const QString &encoder)
{
    if (options.Preset == Preset::ArchiveHigh)
        return QStringLiteral("yuv422p10le");
    return encoder.endsWith(u"_qsv") ? QStringLiteral("nv12") : QStringLiteral("yuv420p");
}

} // namespace

QString SecondsText(double seconds)
{
    QString text = QString::number(seconds, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000", trims to "-0" and becomes
    // "0"; 100 prints as "100.000000" and trims to "100".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QStringList VideoArguments(const EncodeOptions &options, const QString &encoder)
{
    QStringList args {QStringLiteral("-c:v"), encoder};
    // The sign of Quality picks the rate control: zero or more is a quality value passed as
    // written, and a negative value is a bitrate in megabits. Quality -8 gives "-b:v 8M", and for
    // AMF also "-maxrate 16M".
    const bool crf = options.Quality >= 0;
    const QString q = options.Quality.toString();
    const Decimal rate = -options.Quality;
    const QString r = rate.toString() + u'M';
    const bool archiveHigh = options.Preset == Preset::ArchiveHigh;

    // The encoder name picks the branch: libx* for software, then the _nvenc, _qsv and _amf
    // suffixes; any other name gets only "-c:v" and the name.
    if (encoder.startsWith(u"libx")) {
        args << QStringLiteral("-preset")
             << (archiveHigh ? QStringLiteral("slow") : QStringLiteral("medium"));
        if (crf)
            args << QStringLiteral("-crf") << q;
        else
            args << QStringLiteral("-b:v") << r;
        if (encoder == u"libx265")
            args << QStringLiteral("-x265-params") << QStringLiteral("log-level=error:pools=4");
        if (archiveHigh)
            args << QStringLiteral("-profile:v")
                 << (encoder == u"libx265" ? QStringLiteral("main422-10")
                                           : QStringLiteral("high422"));
    } else if (encoder.endsWith(u"_nvenc")) {
        args << QStringLiteral("-preset") << QStringLiteral("p5") << QStringLiteral("-rc")
             << QStringLiteral("vbr");
        if (crf)
            args << QStringLiteral("-cq") << q << QStringLiteral("-b:v") << QStringLiteral("0");
        else
            args << QStringLiteral("-b:v") << r;
    } else if (encoder.endsWith(u"_qsv")) {
        args << QStringLiteral("-preset") << QStringLiteral("medium");
        if (crf)
            args << QStringLiteral("-global_quality") << q;
        else
            args << QStringLiteral("-b:v") << r;
    } else if (encoder.endsWith(u"_amf")) {
        // "-rc" is appended before the branch, so each branch has to begin with its rate-control
        // value.
        args << QStringLiteral("-quality") << QStringLiteral("balanced") << QStringLiteral("-rc");
        if (crf)
            args << QStringLiteral("cqp") << QStringLiteral("-qp_i") << q << QStringLiteral("-qp_p")
                 << q;
        else
            args << QStringLiteral("vbr_peak") << QStringLiteral("-b:v") << r
                 << QStringLiteral("-maxrate") << rate.multipliedBy(2).toString() + u'M';
    }
    return args;
}

QStringList BuildArguments(const MediaInfo &source, const EncodeOptions &options,
                           const QString &encoder, const QString &outputPath,
                           const std::optional<LutFiles> &luts,
                           const std::optional<TrialRange> &trial)
{
    // Validation runs before anything is built, so bad options or a trial outside the source's
    // duration throw instead of returning a partial list.
    Validate(source, options);
    if (trial)
        trial->Validate(source.Duration);

    QStringList args {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                      QStringLiteral("-y")};
    // Placed before "-i", the seek applies to the source input.
    if (trial)
        args << QStringLiteral("-ss") << SecondsText(trial->Start);
    args << QStringLiteral("-i") << source.Path;

    int videoInput = 0;
    int nextInput = 1;
    // A requested kind of stream that the source lacks is made by lavfi: black video at the output
    // size and 25 fps, or 48 kHz stereo silence. Inputs are numbered from the source at 0, so with
    // neither stream present the video is input 1 and the audio is input 2.
    const bool generatesVideo = options.Video && !source.HasVideo;
    const bool generatesAudio = options.Audio && !source.HasAudio();
    if (generatesVideo) {
        const FrameSize size = PathTemplates::Dimensions(source, options, false);
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("color=c=black:s=%1x%2:r=25").arg(size.Width).arg(size.Height);
        videoInput = 1;
        nextInput = 2;
    }
    int audioInput = 0;
    if (generatesAudio) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("anullsrc=r=48000:cl=stereo");
        audioInput = nextInput;
    }

    if (options.Video)
        args << QStringLiteral("-map") << QString::number(videoInput) + QStringLiteral(":v:0");
    else
        args << QStringLiteral("-vn");

    const QString audio = QString::number(audioInput);
    // Several source audio tracks are mixed into one stream for MP3. With 3 tracks the graph
    // begins "[0:a:0][0:a:1][0:a:2]amix=inputs=3" and is mapped as [mp3mix].
    if (options.Audio && options.IsMp3() && source.AudioCount > 1) {
        QString graph;
        for (int i = 0; i < source.AudioCount; ++i)
            graph += u'[' + audio + QStringLiteral(":a:") + QString::number(i) + u']';
        graph += QStringLiteral("amix=inputs=") + QString::number(source.AudioCount)
            + QStringLiteral(":duration=longest:normalize=1[mp3mix]");
        args << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
             << QStringLiteral("[mp3mix]");
    } else if (options.Audio) {
        // MP3 keeps only the first audio stream, while other formats map every audio stream of the
        // audio input.
        args << QStringLiteral("-map")
             << audio + (options.IsMp3() ? QStringLiteral(":a:0") : QStringLiteral(":a"));
    } else {
        args << QStringLiteral("-an");
    }

    args << QStringLiteral("-map_metadata") << QStringLiteral("0")
         << QStringLiteral("-map_chapters") << QStringLiteral("0");
    // "-sn" would drop explicitly mapped subtitles too, so it stands only when none is kept.
    const KeptSubtitles::Plan subtitles
        = KeptSubtitles::For(source, options.KeepSubtitles, PathTemplates::ExtensionOf(outputPath));
    if (subtitles.Kept.isEmpty())
        args << QStringLiteral("-sn");
    for (const KeptSubtitles::KeptStream &kept : subtitles.Kept)
        args << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(kept.SourceIndex);
    for (qsizetype i = 0; i < subtitles.Kept.size(); ++i)
        args << QStringLiteral("-c:s:%1").arg(i) << subtitles.Kept.at(i).Codec;
    args << QStringLiteral("-dn");

    if (options.Video) {
        // One pixel format is given to both the filter chain and "-pix_fmt", so the two cannot
        // disagree.
        const QString pixelFormat = pixelFormatFor(options, encoder);
        args << QStringLiteral("-vf") << VideoFilters::Build(source, options, pixelFormat, luts);
        args << VideoArguments(options, encoder);
        args << QStringLiteral("-pix_fmt") << pixelFormat;
        // A set frame rate forces constant-rate output; without one, frame timing passes through
        // from the source.
        if (options.FrameRate > 0)
            args << QStringLiteral("-r") << options.FrameRate.toString()
                 << QStringLiteral("-fps_mode") << QStringLiteral("cfr");
        else
            args << QStringLiteral("-fps_mode") << QStringLiteral("passthrough");

        // For HDR-to-SDR all four tags are forced to bt709 and tv, the values verification later
        // demands; otherwise each source tag is copied unless it is unset.
        const bool toSdr = options.EffectiveHdrToSdr() && source.Hdr();
        const struct
        {
            const char *option;
            const QString &value;
            const char *sdr;
        } tags[] = {
            {"-color_primaries", source.Primaries, "bt709"},
            {"-color_trc", source.Transfer, "bt709"},
            {"-colorspace", source.Matrix, "bt709"},
            {"-color_range", source.Range, "tv"},
        };
        for (const auto &tag : tags) {
            if (toSdr)
                args << QLatin1String(tag.option) << QLatin1String(tag.sdr);
            else if (!unset(tag.value))
                args << QLatin1String(tag.option) << tag.value;
        }
        args << QStringLiteral("-metadata:s:v:0") << QStringLiteral("rotate=0");
    }

    if (options.Audio) {
        // Copy mode keeps the audio as it is; otherwise the audio is encoded as aac, or libmp3lame
        // for MP3, at the bitrate in kbps. MP3 is forced to two channels, which verification
        // checks.
        if (options.AudioMode != AudioMode::Copy) {
            args << QStringLiteral("-c:a")
                 << (options.IsMp3() ? QStringLiteral("libmp3lame") : QStringLiteral("aac"))
                 << QStringLiteral("-b:a") << options.AudioBitrate().toCompactString() + u'k';
            if (options.IsMp3())
                args << QStringLiteral("-ac") << QStringLiteral("2");
        } else {
            args << QStringLiteral("-c:a") << QStringLiteral("copy");
        }
    }

    // The extension is lowercased, so ".MP4" matches as well.
    const QString extension = PathTemplates::ExtensionOf(outputPath).toLower();
    if (extension == u".mp4" || extension == u".m4a" || extension == u".mov" || extension == u".m4v"
        || extension == u".3gp")
        // Custom tags too (a phone's make and model), which the muxer otherwise leaves out.
        args << QStringLiteral("-movflags") << QStringLiteral("+faststart+use_metadata_tags");

    // A made-up picture or silence never outlasts the real media: the length the source
    // claims may be an estimate or a lie.
    if (generatesVideo != generatesAudio)
        args << QStringLiteral("-shortest");
    // The output length is the trial's End minus Start (a trial from 30 to 45 gives "-t 15"), or
    // the source duration otherwise. Progress goes to standard output and the usual stats line is
    // turned off.
    args << QStringLiteral("-t") << SecondsText(trial ? trial->End - trial->Start : source.Duration)
         << QStringLiteral("-max_muxing_queue_size") << QStringLiteral("2048")
         << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-nostats")
         << outputPath;
    return args;
}

} // namespace tuk::EncoderService
