// The building blocks every window is made of: texts, headings, buttons, grids, rows, surfaces
// and glyph commands, with the sizes and colours of the program's look.
#pragma once

#include "app/ColorTokens.h"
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

// The colours painted in code, from the one colour table the style sheet reads too.
namespace colors {
inline QColor Token(unsigned rgb)
{
    return QColor(QRgb(rgb));
}
inline const QColor AppText {Token(tokens::Rgb("AppText"))};
inline const QColor AppSecondary {Token(tokens::Rgb("AppSecondary"))};
inline const QColor AppBorder {Token(tokens::Rgb("AppBorder"))};
inline const QColor AppAccent {Token(tokens::Rgb("AppAccent"))};
inline const QColor AppSelected {Token(tokens::Rgb("AppSelected"))};
inline const QColor Muted {Token(tokens::Rgb("Muted"))};
inline const QColor Danger {Token(tokens::Rgb("Danger"))};
inline const QColor FoldText {Token(tokens::Rgb("FoldText"))};
inline const QColor DisabledText {Token(tokens::Rgb("DisabledText"))};
inline const QColor ChoiceDisabledText {Token(tokens::Rgb("ChoiceDisabledText"))};
inline const QColor ChoiceCheckedText {Token(tokens::Rgb("ChoiceCheckedText"))};
inline const QColor PlaceholderText {Token(tokens::Rgb("PlaceholderText"))};
inline const QColor WindowBackground {Token(tokens::Rgb("WindowBackground"))};
inline const QColor StripBackground {Token(tokens::Rgb("StripBackground"))};
inline const QColor ButtonHover {Token(tokens::Rgb("ButtonHover"))};
inline const QColor CommandHover {Token(tokens::Rgb("CommandHover"))};
inline const QColor CommandPressed {Token(tokens::Rgb("CommandPressed"))};
inline const QColor SelectedHover {Token(tokens::Rgb("SelectedHover"))};
inline const QColor DisabledBorder {Token(tokens::Rgb("DisabledBorder"))};
inline const QColor Separator {Token(tokens::Rgb("Separator"))};
inline const QColor InfoRule {Token(tokens::Rgb("InfoRule"))};
inline const QColor HeaderRule {Token(tokens::Rgb("HeaderRule"))};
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

// A white card with a 1-pixel #DFDFDF border and radius 8 around the child layout's widgets,
// which it clips at its rounded corners (ClipToCard).
QFrame *Surface();
// Keeps the card's child widgets inside its rounded border: a child reaching into a corner (a
// strip along the card's bottom) is masked there, so the card's own corner shows. The children
// are laid out right inside the border (a layout without margins).
void ClipToCard(QFrame *card);
// An 80-wide label (14, secondary) in front of the control.
QWidget *Row(const QString &label, QWidget *control);
// As Row, with the label aligned to the top (8 pixels down).
QWidget *MultiRow(const QString &label, QWidget *control);

GlyphView *Glyph(const QString &key, int size);

} // namespace tuk::ui
