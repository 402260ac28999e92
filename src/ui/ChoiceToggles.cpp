// Choice toggle groups.
#include "ui/ChoiceToggles.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QGridLayout>

namespace tuk::ui {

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

QPushButton *ChoiceList::Toggle(int key) const
{
    for (const auto &[toggle, itemKey] : m_items)
        if (itemKey == key)
            return toggle;
    return nullptr;
}

GlyphButton *ChoiceToggle(const QString &text)
{
    auto *toggle = new GlyphButton;
    toggle->setText(text);
    toggle->setAccessibleName(text);
    toggle->setCheckable(true);
    toggle->setFocusPolicy(Qt::TabFocus);
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toggle->setMinimumWidth(1);
    AddClass(toggle, QStringLiteral("choice"));
    return toggle;
}

QWidget *Choices(const QList<ChoiceItem> &items, ChoiceList &group,
                 const std::function<void(int)> &action, const QString &namePrefix)
{
    auto *row = new QWidget;
    QStringList columns;
    for (qsizetype i = 0; i < items.size(); ++i)
        columns.append(QStringLiteral("*"));
    QGridLayout *grid = Grid(columns.join(u','));
    row->setLayout(grid);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ChoiceItem &item = items.at(i);
        GlyphButton *toggle = ChoiceToggle(item.Text);
        toggle->setAccessibleName(namePrefix + item.Text);
        auto *cell = new QWidget;
        auto *box = new QGridLayout(cell);
        box->setContentsMargins(i == 0 ? 0 : 4, 0, 0, 0);
        box->addWidget(toggle);
        Cell(grid, cell, int(i));
        group.Add(toggle, item.Key);
        const int key = item.Key;
        QObject::connect(toggle, &QPushButton::clicked, toggle, [action, key] { action(key); });
    }
    return row;
}

} // namespace tuk::ui
