// The icon drawings on a 24×24 canvas; paths are SVG path data read by Qt Svg.
#include "ui/MediaFileIcon.h"

#include "app/ColorTokens.h"
#include "app/MediaFileIcon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tuk::ui {

namespace {

// Builds one SVG rect element. `r` becomes `rx` only, and SVG then uses the same radius for `ry`.
// The opacity defaults to fully opaque.
QString Rect(double x, double y, double w, double h, double r, const QString &fill,
             double opacity = 1.0)
{
    return QStringLiteral("<rect x='%1' y='%2' width='%3' height='%4' rx='%5' fill='%6' "
                          "fill-opacity='%7'/>")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(r)
        .arg(fill)
        .arg(opacity);
}

// Takes a bounding box like Rect and turns it into a centre and radii. For example, Dot(10, 9, 12,
// 12) gives cx 16, cy 15 and rx = ry = 6.
QString Dot(double x, double y, double w, double h, const QString &fill, double opacity = 1.0)
{
    return QStringLiteral("<ellipse cx='%1' cy='%2' rx='%3' ry='%4' fill='%5' fill-opacity='%6'/>")
        .arg(x + w / 2)
        .arg(y + h / 2)
        .arg(w / 2)
        .arg(h / 2)
        .arg(fill)
        .arg(opacity);
}

// Thickness 0 fills the path; anything else outlines it with round caps and joins.
QString Shape(const QString &data, const QString &colour, double thickness)
{
    if (thickness == 0)
        return QStringLiteral("<path d='%1' fill='%2'/>").arg(data, colour);
    return QStringLiteral("<path d='%1' fill='none' stroke='%2' stroke-width='%3' "
                          "stroke-linecap='round' stroke-linejoin='round'/>")
        .arg(data, colour)
        .arg(thickness);
}

// Draws six rounded bars, each 1.45 wide and 2.1 apart, so the first starts at x 6.5 and the last
// ends at 18.45. Each bar is centred on y 12, so a height of 14 spans y 5 to 19. All bars use the
// Surface colour.
QString Bars(const double (&heights)[6])
{
    QString out;
    for (int i = 0; i < 6; ++i)
        out += Rect(6.5 + 2.1 * i, 12 - heights[i] / 2, 1.45, heights[i], 0.75,
                    tokens::Hex(tokens::Rgb("Surface")));
    return out;
}

// Kinds outside 0–8 fall through to the default drawing of kind 8. Kinds 0–1 share one drawing,
// 2–3 another, and 4–7 a third with different marks inside.
QString Drawing(int kind)
{
    if (kind < 0 || kind > 8)
        kind = 8;
    // Both colours come from the app-layer description of the kind, so the colour pairs are kept
    // there and not in these drawings.
    const QString dark = tuk::MediaFileIcon::Describe(kind).Dark;
    const QString light = tuk::MediaFileIcon::Describe(kind).Light;
    const QString white = tokens::Hex(tokens::Rgb("Surface"));
    QString body;
    switch (kind) {
    case 0:
    case 1:
        body = Rect(2, 4, 20, 17, 4, dark) + Dot(10, 9, 12, 12, light, 0.72)
            + Shape(QStringLiteral("M9,8 L16,12.5 L9,17 Z"), white, 0)
            + Rect(4, 1.5, 8, 2, 1, light);
        break;
    case 2:
    case 3:
        body = Rect(2, 7, 20, 14, 3, dark)
            + Shape(QStringLiteral("M3,3 L21,3 L21,7 L2,7 Z"), light, 0)
            + Shape(QStringLiteral("M6,3 L9,7 M12,3 L15,7 M18,3 L21,7"), white, 1.15)
            + Shape(QStringLiteral("M10,10 L16,14 L10,18 Z"), white, 0)
            + Dot(14, 13, 8, 8, light, 0.34);
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Kind 5 and kind 7 draw their own strokes. Kind 4 uses the first height set and kind 6
        // the second.
        body = Rect(2.5, 2.5, 19, 19, 4.5, dark) + Dot(11.5, 11.5, 10, 10, light, 0.55);
        static const double wavBars[6] = {5, 10, 14, 8, 12, 6};
        static const double aacBars[6] = {7, 12, 9, 14, 10, 5};
        if (kind == 5)
            body += Shape(QStringLiteral("M10,17 L10,8 L17,6.5 L17,15 M10,10.5 L17,9"), white, 1.55)
                + Dot(6, 15.2, 4.2, 3.2, white) + Dot(13, 13.2, 4.2, 3.2, white);
        else if (kind == 7)
            body += Shape(QStringLiteral("M6.5,14.5 L9,10 L11.5,16 L14,7 L18,15"), white, 1.65)
                + Shape(QStringLiteral("M6.5,18 L18,18"), white, 1.3);
        else
            body += Bars(kind == 4 ? wavBars : aacBars);
        break;
    }
    default:
        body = Rect(2, 3, 20, 18, 4, dark) + Dot(10, 9, 11, 11, light)
            + Shape(QStringLiteral("M7,8 L13,12 L7,16 Z"), white, 0)
            + Shape(QStringLiteral("M16,17 L16,10 L20,9 L20,15"), white, 1.25)
            + Dot(13, 15.2, 3, 2.4, white) + Dot(17, 13.2, 3, 2.4, white);
        break;
    }
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' "
                          "width='24' height='24'>")
        + body + QStringLiteral("</svg>");
}

} // namespace

void PaintMediaFileIcon(QPainter &painter, const QRectF &target, int kind)
{
    // Clamps the kind the same way as Drawing, so every out-of-range kind shares the cache entry
    // of kind 8.
    const int shown = (kind < 0 || kind > 8) ? 8 : kind;
    const qreal side = qMin(target.width(), target.height());
    // A painter without a device falls back to a ratio of 1. For example, side 20 at ratio 1.5
    // gives a 30-pixel rendering, and at least 1 pixel is always rendered.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = qMax(1, qRound(side * ratio));
    // Rows repaint often while scrolling: keep each rendering instead of parsing it again.
    const QString key = QStringLiteral("tuk-file-icon-%1-%2").arg(shown).arg(pixels);
    QPixmap pixmap;
    // On a miss, the drawing is parsed and rendered into a transparent square of exactly `pixels`
    // on each side.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter canvas(&pixmap);
        canvas.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(Drawing(shown).toUtf8());
        renderer.render(&canvas, QRectF(0, 0, pixels, pixels));
        // The canvas painter is ended before the pixmap is stored, so the cached copy holds the
        // finished rendering.
        canvas.end();
        QPixmapCache::insert(key, pixmap);
    }
    // The square of `side` is centred in `target`, and the whole pixmap is mapped onto it. On a
    // scaled screen the 30 device pixels fill 20 logical units, and a non-square target leaves
    // margins rather than stretching.
    painter.drawPixmap(
        QRectF(target.center().x() - side / 2, target.center().y() - side / 2, side, side), pixmap,
        QRectF(0, 0, pixels, pixels));
}

} // namespace tuk::ui
