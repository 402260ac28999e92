// Groups of choice toggles: each toggle carries an integer key, several rows may share one
// group, and a refresh turns on exactly the toggles whose keys the selected tasks use.
#pragma once

#include "app/PanelChoices.h"
#include "app/SelectionView.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QPushButton;
class QWidget;

namespace tuk::ui {

class GlyphButton;

class ChoiceList
{
public:
    void Add(QPushButton *toggle, int key) { m_items.append({toggle, key}); }
    // A toggle is on exactly when its key is among the view's keys; all get its enabled flag.
    void Highlight(const ChoiceView &view) const;
    QPushButton *Toggle(int key) const;
    const QList<std::pair<QPushButton *, int>> &Items() const { return m_items; }

private:
    QList<std::pair<QPushButton *, int>> m_items;
};

// A checkable toggle of class "choice" named by its text; the style sheet draws its text in
// the colour and weight of its state.
QPushButton *ChoiceToggle(const QString &text);
// The same with a glyph before the text (the transforms). The glyph and the text are drawn in
// the toggle's palette, which follows the checked and disabled states.
GlyphButton *GlyphChoiceToggle(const QString &text, const QString &glyph);

// One widget per row of the table: one equal column per choice, left margin 4 except the first;
// a choice with a glyph becomes a glyph toggle. Each toggle joins `group` and a click calls
// `action` with its key. The accessible name is `namePrefix` + the choice's text.
QList<QWidget *> Choices(const ChoiceTable &table, ChoiceList &group,
                         const std::function<void(int)> &action, const QString &namePrefix = {});

} // namespace tuk::ui
