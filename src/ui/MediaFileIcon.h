// The drawn file-type icons of the task list: four drawings over nine colour pairs.
#pragma once

#include <QString>

class QPainter;
class QRectF;

namespace tuk::ui {

// Draws the icon of the kind (0–8; anything else draws the generic one) from its 24×24 canvas
// into `target`, without stretching.
void PaintMediaFileIcon(QPainter &painter, const QRectF &target, int kind);

} // namespace tuk::ui
