// A text that wraps at word boundaries and, where one word is wider than the line (a long path),
// inside the word, so it never needs more width than it is given. It can be made selectable so
// that a message or a path can be copied. Lines are 16 pixels apart for 12-pixel text and 20 for
// 14-pixel text, as the program's texts are set.
#pragma once

#include "ui/TextMeasure.h"

#include <QLabel>

#include <utility>

class QTextLayout;

namespace tuk::ui {

class WrapText : public QLabel
{
    Q_OBJECT

public:
    // The text at the given pixel size and colour, vertically centred in its box.
    WrapText(const QString &text, int size, const QColor &color, QWidget *parent = nullptr);

    // Lets the mouse select and Ctrl+C or the context menu copy.
    void SetSelectable(bool selectable);
    QString SelectedText() const;

    bool hasHeightForWidth() const override { return wordWrap(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The distance from one line to the next, or 0 for the font's own line height.
    qreal LinePitch() const;
    // Breaks the text into lines of `width` (unless word wrap is off); returns the height of all
    // lines.
    qreal LayOut(QTextLayout &layout, qreal width) const;
    // The widest line unbroken.
    int NaturalWidth() const;
    int MeasureNaturalWidth() const;
    // Where the laid-out text starts inside the widget.
    QPointF Origin(qreal textHeight) const;
    // The character position under `point`.
    int PositionAt(QPointF point) const;
    // Start and length of the selection within the current text.
    std::pair<int, int> Selection() const;
    void Select(int anchor, int position);
    void Copy() const;

    bool m_selectable = false;
    int m_anchor = 0;
    int m_position = 0;
    mutable TextMeasure m_naturalWidth;
};

} // namespace tuk::ui
