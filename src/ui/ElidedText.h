// A one-line text that ends in "…" where it does not fit, instead of being cut mid-glyph. Its
// text stays whole (for screen readers, tool tips and callers); only the drawing is shortened.
#pragma once

#include "ui/TextMeasure.h"

#include <QLabel>

namespace tuk::ui {

class ElidedText : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedText(const QString &text, QWidget *parent = nullptr);

    // Which end gives way: the right by default; a path keeps its end with Qt::ElideLeft.
    void SetElideMode(Qt::TextElideMode mode);
    // What is drawn in `width` pixels: the first line only, ending in "…" when anything was left
    // out (the rest of the line, or the lines after it).
    QString ShownText(int width) const;
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The line's width in whole pixels, rounded up.
    int Advance(const QString &line) const;

    Qt::TextElideMode m_mode = Qt::ElideRight;
    mutable TextMeasure m_advance;
};

} // namespace tuk::ui
