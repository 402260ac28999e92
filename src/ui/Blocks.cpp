// Building blocks of the program's windows.
#include "ui/Blocks.h"

#include "ui/ElidedText.h"
#include "ui/GlyphButton.h"
#include "ui/GlyphView.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace tuk::ui {

namespace {

QStringList Classes(const QWidget *widget)
{
    return widget->property("class").toString().split(u' ', Qt::SkipEmptyParts);
}

void SetClasses(QWidget *widget, const QStringList &classes)
{
    const QString joined = classes.join(u' ');
    // Repolishing is the costly part: a refresh that changes nothing leaves the widget alone.
    if (widget->property("class").toString() == joined)
        return;
    widget->setProperty("class", joined);
    // A widget not yet polished picks the classes up when it is first shown.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QWidget *LabelledRow(const QString &label, QWidget *control, bool top)
{
    auto *row = new QWidget;
    QGridLayout *grid = Grid(QStringLiteral("80,*"));
    row->setLayout(grid);
    QLabel *caption = SingleLineText(label, 14, colors::AppSecondary);
    // A screen reader names a control (a combo box above all, whose own name is its current
    // item) by the caption that labels it.
    caption->setBuddy(control);
    if (top) {
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setContentsMargins(0, 8, 0, 0);
        grid->addWidget(caption, 0, 0, Qt::AlignTop);
    } else {
        grid->addWidget(caption, 0, 0);
    }
    grid->addWidget(control, 0, 1);
    return row;
}

} // namespace

void AddClass(QWidget *widget, const QString &classes)
{
    QStringList current = Classes(widget);
    for (const QString &name : classes.split(u' ', Qt::SkipEmptyParts))
        if (!current.contains(name))
            current.append(name);
    SetClasses(widget, current);
}

void RemoveClass(QWidget *widget, const QString &classes)
{
    QStringList current = Classes(widget);
    for (const QString &name : classes.split(u' ', Qt::SkipEmptyParts))
        current.removeAll(name);
    SetClasses(widget, current);
}

void SetClass(QWidget *widget, const QString &name, bool on)
{
    if (on)
        AddClass(widget, name);
    else
        RemoveClass(widget, name);
}

bool HasClass(const QWidget *widget, const QString &name)
{
    return Classes(widget).contains(name);
}

QLabel *Text(const QString &text, int size, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    SetLook(label, size, color);
    return label;
}

ElidedText *SingleLineText(const QString &text, int size, const QColor &color)
{
    auto *label = new ElidedText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    SetLook(label, size, color);
    // A label never asks for more width than it gets; it elides what does not fit.
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel *Heading(const QString &text, bool pane)
{
    QLabel *label = Text(text, pane ? 18 : 14, colors::AppText);
    label->setWordWrap(false);
    SetWeight(label, 600);
    AddClass(label, pane ? QStringLiteral("pane-title") : QStringLiteral("section-title"));
    return label;
}

void SetLook(QLabel *label, int size, const QColor &color)
{
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

void SetWeight(QLabel *label, int weight)
{
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
}

GlyphButton *Button(const QString &text)
{
    auto *button = new GlyphButton;
    button->setText(text);
    button->setFocusPolicy(Qt::TabFocus);
    AddClass(button, QStringLiteral("desktop"));
    return button;
}

void Command(GlyphButton *button, const QString &text, const QString &key, bool command)
{
    button->setText(text);
    button->SetGlyph(key, 16);
    button->SetSpacing(8);
    button->setAccessibleName(text);
    if (command)
        AddClass(button, QStringLiteral("command"));
}

QGridLayout *Grid(const QString &columns)
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const QStringList parts = columns.split(u',');
    for (int column = 0; column < parts.size(); ++column) {
        const QString part = parts[column].trimmed();
        if (part.endsWith(u'*')) {
            const QString weight = part.chopped(1);
            grid->setColumnStretch(column, weight.isEmpty() ? 1 : weight.toInt());
        } else if (part.compare(u"Auto", Qt::CaseInsensitive) != 0) {
            grid->setColumnMinimumWidth(column, part.toInt());
            grid->setColumnStretch(column, 0);
        }
    }
    return grid;
}

void Cell(QGridLayout *grid, QWidget *child, int column)
{
    grid->addWidget(child, 0, column);
}

QFrame *Surface()
{
    auto *frame = new QFrame;
    AddClass(frame, QStringLiteral("surface"));
    return frame;
}

QWidget *Row(const QString &label, QWidget *control)
{
    return LabelledRow(label, control, false);
}

QWidget *MultiRow(const QString &label, QWidget *control)
{
    return LabelledRow(label, control, true);
}

GlyphView *Glyph(const QString &key, int size)
{
    return new GlyphView(key, size);
}

} // namespace tuk::ui
