// Glyph path data and their rendering through Qt Svg.
#include "ui/Glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>
#include <QSvgRenderer>

namespace tuk::ui {

namespace {

// The table is built once, on first use, as a function-local static; keys map to path data in a
// 16×16 space.
const QHash<QString, QString> &GlyphTable()
{
    static const QHash<QString, QString> table {
        {QStringLiteral("add"), QStringLiteral("M8,2 L8,14 M2,8 L14,8")},
        {QStringLiteral("remove"), QStringLiteral("M3,8 L13,8")},
        {QStringLiteral("clear"),
         QStringLiteral("M2,4 L14,4 M6,2 L10,2 M4,4 L5,14 L11,14 L12,4 M7,6 L7,12 M9,6 L9,12")},
        {QStringLiteral("retry"), QStringLiteral("M13,6 A5.5,5.5 0 1 0 13,10 M13,2 L13,6 L9,6")},
        {QStringLiteral("log"),
         QStringLiteral("M4,1 L10,1 L13,4 L13,15 L3,15 L3,1 Z M9,1 L9,5 L13,5 M6,8 L10,8 M6,11 "
                        "L10,11")},
        {QStringLiteral("settings"),
         QStringLiteral("M6,1 L10,1 L10.5,3 L12,4 L14,4 L15,7 L13.5,8.5 L13,10 L14,12 L11,14 "
                        "L9.5,13 L7.5,13 L6,14 L3,12 L4,10 L3.5,8.5 L2,7 L3,4 L5,4 Z M10.5,8 "
                        "A2.5,2.5 0 1 0 5.5,8 A2.5,2.5 0 1 0 10.5,8")},
        {QStringLiteral("about"),
         QStringLiteral("M14,8 A6,6 0 1 0 2,8 A6,6 0 1 0 14,8 M8,7 L8,11 M8,4.5 L8,5")},
        {QStringLiteral("help"),
         QStringLiteral("M14,8 A6,6 0 1 0 2,8 A6,6 0 1 0 14,8 M6,5.5 C6,3 11,3 10,6 C9.5,7 8,7 "
                        "8,9 M8,11 L8,11.5")},
        {QStringLiteral("play"), QStringLiteral("M5,2 L13,8 L5,14 Z")},
        {QStringLiteral("stop"), QStringLiteral("M3,3 L13,3 L13,13 L3,13 Z")},
        {QStringLiteral("folder"),
         QStringLiteral("M2,4 L6,4 L8,6 L14,6 L14,13 L2,13 Z M2,4 L2,3 L6,3 L8,5 L14,5")},
        {QStringLiteral("mirror"),
         QStringLiteral("M2,3 L7,3 L7,13 L2,13 Z M14,3 L9,3 L9,13 L14,13 Z M8,2 L8,14")},
        {QStringLiteral("rotate-cw"),
         QStringLiteral("M12.5,6 A5,5 0 1 0 12,11 M12.5,2 L12.5,6 L8.5,6")},
        {QStringLiteral("rotate-ccw"),
         QStringLiteral("M3.5,6 A5,5 0 1 1 4,11 M3.5,2 L3.5,6 L7.5,6")},
        {QStringLiteral("rotate-180"), QStringLiteral("M13,8 A5,5 0 1 1 8,3 M13,4 L13,8 L9,8")},
        {QStringLiteral("save-preset"),
         QStringLiteral("M8,2 L8,10 M5,7 L8,10 L11,7 M3,11 L3,14 L13,14 L13,11")},
        {QStringLiteral("chevron"), QStringLiteral("M4,6 L8,10 L12,6")},
        {QStringLiteral("chevron-right"), QStringLiteral("M6,4 L10,8 L6,12")},
    };
    return table;
}

// This is the fallback path that GlyphPathData returns for any key missing from the table.
const QString &VideoGlyph()
{
    static const QString path = QStringLiteral("M2,3 L14,3 L14,13 L2,13 Z M6,6 L10,8 L6,10 Z");
    return path;
}

// The glyph is wrapped in a one-path SVG document. A stroke width of 1.25 in viewBox units scales
// with the target rectangle, so a 32-pixel target draws a 2.5-pixel line.
QByteArray GlyphSvg(const QString &key, const QColor &color)
{
    const QString svg
        = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" "
                         "width=\"16\" height=\"16\"><path d=\"%1\" fill=\"none\" stroke=\"%2\" "
                         "stroke-opacity=\"%3\" stroke-width=\"1.25\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\"/></svg>")
              .arg(GlyphPathData(key), color.name(QColor::HexRgb), QString::number(color.alphaF()));
    return svg.toUtf8();
}

} // namespace

QString GlyphPathData(const QString &key)
{
    return GlyphTable().value(key, VideoGlyph());
}

void PaintGlyph(QPainter &painter, const QRectF &target, const QString &key, const QColor &color)
{
    // Each call builds and parses a new SVG document. GlyphPixmap caches its results so that
    // repeated icons avoid this cost.
    QSvgRenderer renderer(GlyphSvg(key, color));
    renderer.render(&painter, target);
}

QPixmap GlyphPixmap(const QString &key, int size, const QColor &color, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels, with at least 1: size 16 at ratio 1.5 gives a 24×24
    // pixmap.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    // The cache key holds the glyph, the device-pixel side and the full RGBA colour as 8
    // zero-padded hex digits, so colours that differ only in alpha get separate entries.
    const QString cacheKey = QStringLiteral("tuk-glyph-%1-%2-%3")
                                 .arg(key)
                                 .arg(side)
                                 .arg(color.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap)) {
        // The ratio is set on the returned copy, so each hit gets the ratio the caller asked for;
        // it is also set after insert on a miss.
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    pixmap = QPixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own scope so it finishes before the pixmap is cached and
        // returned.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintGlyph(painter, QRectF(0, 0, side, side), key, color);
    }
    QPixmapCache::insert(cacheKey, pixmap);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon GlyphIcon(const QString &key, int size, const QColor &normal, const QColor &disabled)
{
    QIcon icon;
    // Renderings at ratios 1 and 2 let QIcon pick the sharper one on high-density screens; four
    // cached pixmaps back each icon.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(GlyphPixmap(key, size, normal, ratio), QIcon::Normal);
        icon.addPixmap(GlyphPixmap(key, size, disabled, ratio), QIcon::Disabled);
    }
    return icon;
}

} // namespace tuk::ui
