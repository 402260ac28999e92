// Standalone glyphs.
#include "ui/GlyphView.h"

#include "ui/Glyphs.h"

#include <QPainter>

namespace tuk::ui {

GlyphView::GlyphView(const QString &key, int size, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_size(size)
{
    // The fixed size matches the sizeHint, so layouts never stretch the glyph.
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so a glyph laid over a button does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphView::SetKey(const QString &key)
{
    m_key = key;
    update();
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn in the largest centred square, which keeps it undistorted if the widget
    // is ever made non-square.
    const qreal side = qMin(width(), height());
    const QRectF target((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    PaintGlyph(painter, target, m_key, palette().color(foregroundRole()));
}

} // namespace tuk::ui
