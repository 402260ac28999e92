// Glyph-and-text buttons: the style draws the frame, the content is drawn here.
#include "ui/GlyphButton.h"

#include "ui/Glyphs.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tuk::ui {

GlyphButton::GlyphButton(QWidget *parent)
    : QPushButton(parent)
{ }

void GlyphButton::SetGlyph(const QString &key, int size)
{
    m_glyph = key;
    m_glyphSize = size;
    // The glyph changes ContentSize, so the layout is asked to re-query sizeHint as well as
    // repaint.
    updateGeometry();
    update();
}

void GlyphButton::SetSpacing(int spacing)
{
    // Spacing affects only the size; the following layout pass and repaint pick it up.
    m_spacing = spacing;
    updateGeometry();
}

void GlyphButton::SetLeftAligned(bool left)
{
    m_left = left;
    update();
}

void GlyphButton::SetTextPixelSize(int size)
{
    m_textPixelSize = size;
    updateGeometry();
    update();
}

// A zero or negative pixel size keeps the button's own font. TextFont is shared by the size hint
// and the painting, so both measure the same text.
QFont GlyphButton::TextFont() const
{
    QFont f = font();
    if (m_textPixelSize > 0)
        f.setPixelSize(m_textPixelSize);
    return f;
}

// Content is glyph, spacing and text in a row. For example, glyph 16, spacing 8 and text advance
// 40 give width 16+8+40+2=66, and height is the larger of the font height and 16.
QSize GlyphButton::ContentSize() const
{
    const QFont textFont = TextFont();
    const QFontMetrics metrics(textFont);
    int width = 0;
    int height = metrics.height();
    if (!m_glyph.isEmpty()) {
        width += m_glyphSize;
        height = qMax(height, m_glyphSize);
    }
    if (!text().isEmpty())
        width += (m_glyph.isEmpty() ? 0 : m_spacing)
            + m_advance.Get(text(), textFont, [&] { return metrics.horizontalAdvance(text()); });
    // Room for the thicker border of the focused state, so the text never gets elided then.
    return {width + 2, height};
}

QSize GlyphButton::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style adds only its frame and padding around the content
    // size computed here.
    option.text.clear();
    option.icon = {};
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, ContentSize(), this);
}

QSize GlyphButton::minimumSizeHint() const
{
    // The minimum equals the preferred size, so a layout will not squeeze the button unless a
    // caller sets an explicit minimum.
    return sizeHint();
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = {};
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize content = ContentSize();
    // Centred content starts at half the leftover width: a 100-pixel area with 66-pixel content
    // starts 17 pixels in.
    int x = m_left ? area.left() : area.left() + (area.width() - content.width()) / 2;
    // The hover colour applies only when it was set, the button is enabled and the pointer is over
    // it.
    const bool hovered = m_hoverColor.isValid() && isEnabled() && underMouse();
    const QColor color = hovered ? m_hoverColor : palette().color(QPalette::ButtonText);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_glyph.isEmpty()) {
        const QRectF target(x, area.top() + (area.height() - m_glyphSize) / 2.0, m_glyphSize,
                            m_glyphSize);
        PaintGlyph(painter, target, m_glyph, color);
        x += m_glyphSize + m_spacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(TextFont());
        painter.setPen(color);
        // The text runs from after the glyph to the area's right edge and is elided at the right
        // when it does not fit.
        const QRect textRect(x, area.top(), area.right() - x + 1, area.height());
        const QString shown
            = QFontMetrics(TextFont()).elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

} // namespace tuk::ui
