// A text that wraps at word boundaries and, where one word is wider than the line (a long path),
// inside the word, so it never needs more width than it is given.
#pragma once

#include <QLabel>

class QTextLayout;

namespace tuk::ui {

class WrapText : public QLabel
{
    Q_OBJECT

public:
    // The text at the given pixel size and colour, vertically centred in its box.
    WrapText(const QString &text, int size, const QColor &color, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Breaks the text into lines of `width`; returns the height of all lines.
    qreal LayOut(QTextLayout &layout, qreal width) const;
};

} // namespace tuk::ui
