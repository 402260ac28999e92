// Filter chain assembly.
#include "core/VideoFilters.h"

#include "core/OutputShape.h"
#include "platform/PathLinks.h"

#include <cstdlib>

#include <QCoreApplication>

namespace tuk::VideoFilters {

namespace {

bool unset(const QString &value)
{
    // Any of these means the probe named no colour value, so the caller falls back to a BT.2020
    // default.
    return value.isEmpty() || value == u"unknown" || value == u"unspecified";
}

bool lutUsable(bool enabled, int strength, const QString &path)
{
    // A strength of 0 would add nothing, so the table is then skipped as if it were switched off;
    // a file that is not there is skipped silently here and reported by MissingLuts.
    return enabled && strength != 0 && !path.trimmed().isEmpty() && PathLinks::FileExists(path);
}

void addLut(QStringList &steps, int n, bool enabled, const QString &path, int strength)
{
    if (!lutUsable(enabled, strength, path))
        return;
    const QString table = QStringLiteral("lut3d=file='") + Escape(path) + u'\'';
    // At full strength the table output replaces the picture, so no blend is needed.
    if (strength == 100) {
        steps << table;
        return;
    }
    // Otherwise the stream is split into a base copy and a copy run through the table, then
    // blended per pixel; the table number in the labels, "[lut1base]" or "[lut2fx]", keeps two
    // tables' pads apart, and strength 30 gives "A*0.7+B*0.3".
    const QString tag = QStringLiteral("[lut") + QString::number(n);
    steps << QStringLiteral("split=2") + tag + QStringLiteral("base]") + tag
            + QStringLiteral("src];") + tag + QStringLiteral("src]") + table + tag
            + QStringLiteral("fx];") + tag + QStringLiteral("base]") + tag
            + QStringLiteral("fx]blend=all_expr='A*") + Weight(100 - strength)
            + QStringLiteral("+B*") + Weight(strength) + u'\'';
}

} // namespace

QString Weight(int hundredths)
{
    // The number is built from the magnitude, so the sign is added once at the end: -50 gives "0",
    // then "0.50", chopped to "0.5", returned as "-0.5"; 105 gives "1.05" and 100 gives "1".
    const int magnitude = std::abs(hundredths);
    QString text = QString::number(magnitude / 100);
    const int fraction = magnitude % 100;
    if (fraction != 0) {
        text += u'.' + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return hundredths < 0 ? u'-' + text : text;
}

QString Build(const MediaInfo &source, const EncodeOptions &options, const QString &pixelFormat,
              const std::optional<LutFiles> &luts)
{
    QStringList steps;
    // The orientation steps come first in the chain, ahead of scaling and colour work.
    switch (options.EffectiveTransform()) {
    case VideoTransform::Clockwise90:
        steps << QStringLiteral("transpose=clock");
        break;
    case VideoTransform::CounterClockwise90:
        steps << QStringLiteral("transpose=cclock");
        break;
    case VideoTransform::Rotate180:
        // A half turn is written as a horizontal and a vertical flip together.
        steps << QStringLiteral("hflip") << QStringLiteral("vflip");
        break;
    case VideoTransform::MirrorHorizontal:
        steps << QStringLiteral("hflip");
        break;
    case VideoTransform::None:
        break;
    }

    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    steps << QStringLiteral("scale=%1:%2:flags=lanczos").arg(size.Width).arg(size.Height);

    // Tone mapping runs only when it is asked for and the source is HDR: the picture is made
    // linear from its own primaries, transfer, matrix and range, converted to float RGB and BT.709
    // primaries, tone-mapped, brought back to BT.709 limited range with dithering, and its HDR
    // side data is deleted.
    if (options.EffectiveHdrToSdr() && source.Hdr()) {
        const QString primaries
            = unset(source.Primaries) ? QStringLiteral("bt2020") : source.Primaries;
        const QString matrix = unset(source.Matrix) ? QStringLiteral("bt2020nc") : source.Matrix;
        // Only "pc" reads as full range; every other value, an empty one included, reads as
        // limited.
        const QString range
            = source.Range == u"pc" ? QStringLiteral("full") : QStringLiteral("limited");
        steps << QStringLiteral("zscale=pin=") + primaries + QStringLiteral(":tin=")
                + source.Transfer + QStringLiteral(":min=") + matrix + QStringLiteral(":rin=")
                + range + QStringLiteral(":t=linear:npl=100")
              << QStringLiteral("format=gbrpf32le") << QStringLiteral("zscale=p=bt709")
              << QStringLiteral("tonemap=tonemap=mobius:desat=2")
              << QStringLiteral("zscale=t=bt709:m=bt709:r=limited:dither=error_diffusion")
              << QStringLiteral("sidedata=mode=delete:type=MASTERING_DISPLAY_METADATA")
              << QStringLiteral("sidedata=mode=delete:type=CONTENT_LIGHT_LEVEL");
    }

    // Table 1 is always added before table 2, so with both in use the second works on the first's
    // output.
    if (luts) {
        addLut(steps, 1, options.EffectiveLoadLut1(), luts->Lut1, options.Lut1Strength);
        addLut(steps, 2, options.EffectiveLoadLut2(), luts->Lut2, options.Lut2Strength);
    }

    // Square pixels and the requested pixel format close the chain, after every table and tone-map
    // step.
    steps << QStringLiteral("setsar=1") << QStringLiteral("format=") + pixelFormat;
    return steps.join(u',');
}

QStringList MissingLuts(const EncodeOptions &options, const std::optional<LutFiles> &luts)
{
    QStringList warnings;
    const QString lut1 = luts ? luts->Lut1 : QString();
    const QString lut2 = luts ? luts->Lut2 : QString();
    // A warning comes only when Other and that table's load flag are both set and its file is
    // absent; without table settings both paths are empty.
    if (options.Other && options.LoadLut1 && !PathLinks::FileExists(lut1))
        warnings << QCoreApplication::translate("VideoFilters", "LUT1文件不存在，已忽略");
    if (options.Other && options.LoadLut2 && !PathLinks::FileExists(lut2))
        warnings << QCoreApplication::translate("VideoFilters", "LUT2文件不存在，已忽略");
    return warnings;
}

QString Escape(const QString &path, PathStyle style)
{
    QString text = PathTemplates::FullPath(path, style);
    // A Posix name may hold a backslash: it is escaped for the option parser instead.
    if (style == PathStyle::Windows)
        text.replace(u'\\', u'/');
    else
        text.replace(u'\\', QStringLiteral("\\\\"));
    // Colons separate option values, so "C:/x" becomes "C\:/x".
    text.replace(u':', QStringLiteral("\\:"));
    // The value stands in single quotes, where a backslash is literal: an apostrophe closes the
    // quote, adds an escaped backslash and quote for the option parser, and reopens it.
    text.replace(u'\'', QStringLiteral("'\\\\\\''"));
    // Commas, semicolons and brackets separate filters, chains and pad labels in the graph, so
    // each is escaped.
    text.replace(u',', QStringLiteral("\\,"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u'[', QStringLiteral("\\["));
    text.replace(u']', QStringLiteral("\\]"));
    // The option parser trims white space around an unescaped value, so a name ending in a space
    // would name another file; none of the replacements above adds or removes white space.
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    QString escaped;
    // One extra character is reserved for each blank at either end.
    escaped.reserve(text.size() + begin + text.size() - end);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i < begin || i >= end)
            escaped += u'\\';
        escaped += text[i];
    }
    return escaped;
}

} // namespace tuk::VideoFilters
