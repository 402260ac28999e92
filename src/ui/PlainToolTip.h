// Tool tips that show their text as typed. Qt shows a tool tip as rich text whenever the text
// merely looks like HTML, so a file named "<img src=/dev/zero>.mp4" would have Qt load that
// "image"; every tool tip built from data goes through these.
#pragma once

#include <QRect>
#include <QString>

class QPoint;
class QWidget;

namespace tuk::ui {

// `text` unchanged when Qt would show it as plain text anyway; otherwise escaped rich text that
// shows exactly `text`, line breaks and runs of spaces included.
QString PlainToolTip(const QString &text);

void SetPlainToolTip(QWidget *widget, const QString &text);
void ShowPlainToolTip(const QPoint &globalPos, const QString &text, QWidget *widget,
                      const QRect &rect = {});

} // namespace tuk::ui
