// The building blocks every window is made of: texts, headings, buttons, grids, rows, surfaces
// and glyph commands, with the sizes and colours of the program's look.
#pragma once

#include "ui/ElidedText.h"

#include <QColor>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;
class QFrame;
class QWidget;

namespace tuk::ui {

class GlyphButton;
class GlyphView;

namespace colors {
inline const QColor AppText {0x24, 0x24, 0x24};
inline const QColor AppSecondary {0x61, 0x61, 0x61};
inline const QColor AppBorder {0xE1, 0xE1, 0xE1};
inline const QColor AppAccent {0x00, 0x67, 0xC0};
inline const QColor AppSelected {0xEA, 0xF3, 0xFB};
inline const QColor Muted {0x75, 0x75, 0x75};
inline const QColor Danger {0xC4, 0x2B, 0x1C};
} // namespace colors

// Adds space-separated style classes to the widget's "class" property and repolishes it when
// they change.
void AddClass(QWidget *widget, const QString &classes);
void RemoveClass(QWidget *widget, const QString &classes);
// Adds the one class or removes it.
void SetClass(QWidget *widget, const QString &name, bool on);
bool HasClass(const QWidget *widget, const QString &name);

// A wrapping, vertically centred text of the given pixel size and colour.
QLabel *Text(const QString &text, int size, const QColor &color);
// One line trimmed with an ellipsis instead of wrapping.
ElidedText *SingleLineText(const QString &text, int size, const QColor &color);
// Size 18 ("pane-title") or 14 ("section-title"), colour AppText.
QLabel *Heading(const QString &text, bool pane);
// Sets the label's pixel size and text colour.
void SetLook(QLabel *label, int size, const QColor &color);
void SetWeight(QLabel *label, int weight);

// A push button of class "desktop".
GlyphButton *Button(const QString &text);
// Makes the button's content the glyph (16) and the text, names it by the text and, when
// `command` is set, adds the class "command".
void Command(GlyphButton *button, const QString &text, const QString &key, bool command);

// A grid whose columns are given as "80,*", "3*,*", "Auto,8,82,8,*": fixed pixels, stars, Auto.
QGridLayout *Grid(const QString &columns);
// Puts the widget in the column (row 0) of the grid.
void Cell(QGridLayout *grid, QWidget *child, int column);

// A white card with a 1-pixel #DFDFDF border and radius 8 around the child layout's widgets.
QFrame *Surface();
// An 80-wide label (14, secondary) in front of the control.
QWidget *Row(const QString &label, QWidget *control);
// As Row, with the label aligned to the top (8 pixels down).
QWidget *MultiRow(const QString &label, QWidget *control);

GlyphView *Glyph(const QString &key, int size);

} // namespace tuk::ui
