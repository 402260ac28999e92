// Choice toggle groups.
#include "ui/ChoiceToggles.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QEvent>
#include <QGridLayout>

namespace tuk::ui {

// Walks every item in the order added, so a key shared by toggles in several rows turns each of
// them on. setChecked does not emit clicked, so highlighting never runs the action that Choices
// connected to clicks; only toggled fires, and GlyphChoice uses it to recolour.
void ChoiceList::Highlight(const ChoiceView &view) const
{
    for (const auto &[toggle, key] : m_items) {
        const bool on = view.IsOn(key);
        if (toggle->isChecked() != on)
            toggle->setChecked(on);
        if (toggle->isEnabled() != view.Enabled)
            toggle->setEnabled(view.Enabled);
    }
}

// Returns the first toggle added with this key, or null when no toggle carries it; the search is
// linear over all items.
QPushButton *ChoiceList::Toggle(int key) const
{
    for (const auto &[toggle, itemKey] : m_items)
        if (itemKey == key)
            return toggle;
    return nullptr;
}

namespace {

// Shared by the plain and the glyph toggles; the accessible name set here is the bare text, and
// Choices replaces it with the prefixed one.
void SetUp(QPushButton *toggle, const QString &text)
{
    toggle->setText(text);
    toggle->setAccessibleName(text);
    toggle->setCheckable(true);
    toggle->setFocusPolicy(Qt::TabFocus);
    // Expanding with a minimum width of 1 lets a toggle shrink below its text's width, so equal
    // columns stay equal instead of the longest text widening the row.
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toggle->setMinimumWidth(1);
    AddClass(toggle, QStringLiteral("choice"));
}

// The text colours of the "choice" rules of the style sheet, for content drawn outside it.
void FollowState(GlyphButton *toggle)
{
    // Only ButtonText changes; the other palette roles stay as the toggle already has them.
    QPalette palette = toggle->palette();
    const QColor text = toggle->isChecked() ? colors::ChoiceCheckedText : colors::AppText;
    palette.setColor(QPalette::Active, QPalette::ButtonText, text);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    // The disabled colour is the same whether the toggle is checked or not.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colors::ChoiceDisabledText);
    toggle->setPalette(palette);
}

// A glyph toggle whose palette follows its checked state, also after the style sheet's polish.
class GlyphChoice : public GlyphButton
{
public:
    GlyphChoice()
    {
        // toggled fires on clicks and on Highlight's setChecked alike, so the colours follow both.
        connect(this, &QPushButton::toggled, this, [this] { FollowState(this); });
    }

protected:
    bool event(QEvent *event) override
    {
        // The base class handles the event first; polishing applies the style sheet, which can
        // replace the palette, so the state colours are set again after it.
        const bool handled = GlyphButton::event(event);
        if (event->type() == QEvent::Polish)
            FollowState(this);
        return handled;
    }
};

} // namespace

QPushButton *ChoiceToggle(const QString &text)
{
    // The toggle has no parent; the caller takes ownership, as Choices does by putting it in a
    // cell.
    auto *toggle = new QPushButton;
    SetUp(toggle, text);
    return toggle;
}

GlyphButton *GlyphChoiceToggle(const QString &text, const QString &glyph)
{
    // Glyph 14 pixels, 5 pixels between glyph and text, text 12 pixels.
    auto *toggle = new GlyphChoice;
    SetUp(toggle, text);
    toggle->SetGlyph(glyph, 14);
    toggle->SetSpacing(5);
    toggle->SetTextPixelSize(12);
    return toggle;
}

QList<QWidget *> Choices(const ChoiceTable &table, ChoiceList &group,
                         const std::function<void(int)> &action, const QString &namePrefix)
{
    // Each row gets its own widget and grid, so rows with different counts each split their width
    // equally; a row of three choices gets the column spec "*,*,*".
    QList<QWidget *> rows;
    for (const QList<PanelChoice> &choices : table.Rows) {
        auto *row = new QWidget;
        QStringList columns;
        for (qsizetype i = 0; i < choices.size(); ++i)
            columns.append(QStringLiteral("*"));
        QGridLayout *grid = Grid(columns.join(u','));
        row->setLayout(grid);
        for (qsizetype i = 0; i < choices.size(); ++i) {
            const PanelChoice &choice = choices.at(i);
            // An empty glyph string gives a plain toggle; any other glyph gives a GlyphChoice.
            const QString glyph = QString::fromLatin1(choice.Glyph);
            QPushButton *toggle = glyph.isEmpty() ? ChoiceToggle(choice.Text())
                                                  : GlyphChoiceToggle(choice.Text(), glyph);
            toggle->setAccessibleName(namePrefix + choice.Text());
            auto *cell = new QWidget;
            // The 4-pixel gap sits in the cell's left margin, so the columns stay equal and only
            // the toggles after the first lose 4 pixels of width to it.
            auto *box = new QGridLayout(cell);
            box->setContentsMargins(i == 0 ? 0 : 4, 0, 0, 0);
            box->addWidget(toggle);
            Cell(grid, cell, int(i));
            // Several calls may add to the same group, which is how several rows share one
            // Highlight.
            group.Add(toggle, choice.Key);
            // The key is copied, and the lambda holds its own copy of action, so the slot does not
            // refer to the table or the argument after Choices returns.
            const int key = choice.Key;
            // With the toggle as context object, the connection ends when the toggle is destroyed.
            QObject::connect(toggle, &QPushButton::clicked, toggle, [action, key] { action(key); });
        }
        // The rows have no parent; the caller places them.
        rows.append(row);
    }
    return rows;
}

} // namespace tuk::ui
