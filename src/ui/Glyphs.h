// The small outline glyphs of buttons and toggles: SVG path data drawn by Qt Svg in a colour.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace tuk::ui {

// The path data (16×16 space) of a key; an unknown or empty key gives the video glyph.
QString GlyphPathData(const QString &key);

// Draws the glyph's outline into `target`, scaled from its 16×16 space (stroke 1.25, round
// caps and joins).
void PaintGlyph(QPainter &painter, const QRectF &target, const QString &key, const QColor &color);

// A size×size rendering at the given device pixel ratio.
QPixmap GlyphPixmap(const QString &key, int size, const QColor &color, qreal devicePixelRatio);

// An icon with a normal and a disabled colour.
QIcon GlyphIcon(const QString &key, int size, const QColor &normal, const QColor &disabled);

} // namespace tuk::ui
