// Tool tips that show data as typed, never as markup.
#include "ui/PlainToolTip.h"

#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace tuk::ui {

// Text that Qt would already show as plain passes through untouched; anything that might be read
// as markup is escaped and wrapped so that Qt shows it literally.
QString PlainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The paragraph tag puts Qt into rich-text mode, so the escaped text shows literally. For
    // example "a<b" becomes the paragraph holding "a&lt;b"; white-space:pre keeps its line breaks
    // and spaces, and margin:0 adds no padding.
    return QStringLiteral("<p style=\"white-space:pre; margin:0\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(PlainToolTip(text));
}

void ShowPlainToolTip(const QPoint &globalPos, const QString &text, QWidget *widget,
                      const QRect &rect)
{
    QToolTip::showText(globalPos, PlainToolTip(text), widget, rect);
}

} // namespace tuk::ui
