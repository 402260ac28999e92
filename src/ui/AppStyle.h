// The application's look: the Fusion style underneath, the palette, the font and the one
// style sheet.
#pragma once

class QApplication;

namespace tuk::ui {

void ApplyAppStyle(QApplication &app);

} // namespace tuk::ui
