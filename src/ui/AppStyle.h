// The application's look: the Fusion style underneath, the palette, the font and the one
// style sheet.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace tuk::ui {

void ApplyAppStyle(QApplication &app);

// The same in two steps, for a start that builds its first window in between. With the style
// sheet already set, every part of a widget tree is polished when it is put into a layout and
// again each time its subtree is put into a parent; built before the sheet, the whole window is
// polished once when the sheet arrives (a third of the start-up's instructions).
void ApplyAppLook(QApplication &app);
void ApplyStyleSheet(QApplication &app);

// The style sheet with its colour names replaced from the colour table; names the table lacks
// are left in place and listed in `unknownColours`.
QString StyleSheet(QStringList *unknownColours = nullptr);

} // namespace tuk::ui
