// A push or toggle button whose content is a glyph and a text side by side, drawn in the text
// colour the style sheet gives the button for its state.
#pragma once

#include "ui/TextMeasure.h"

#include <QColor>
#include <QPushButton>

namespace tuk::ui {

class GlyphButton : public QPushButton
{
    Q_OBJECT
    // The content's colour under the pointer. The style sheet's state rules reach only what the
    // style draws, so the sheet sets this beside its ":hover" colour (qproperty-hoverColor);
    // invalid means the palette's colour in every state.
    Q_PROPERTY(QColor hoverColor MEMBER m_hoverColor)

public:
    explicit GlyphButton(QWidget *parent = nullptr);

    // An empty key shows no glyph; an empty text shows the glyph alone.
    void SetGlyph(const QString &key, int size);
    QString GlyphKey() const { return m_glyph; }
    void SetSpacing(int spacing);
    // Content placed at the left edge instead of centred.
    void SetLeftAligned(bool left);
    // A text size other than the button's font.
    void SetTextPixelSize(int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize ContentSize() const;
    QFont TextFont() const;

    QColor m_hoverColor;
    QString m_glyph;
    int m_glyphSize = 16;
    int m_spacing = 8;
    int m_textPixelSize = 0;
    bool m_left = false;
    mutable TextMeasure m_advance;
};

} // namespace tuk::ui
