// Building blocks of the program's windows.
#include "ui/Blocks.h"

#include "ui/ElidedText.h"
#include "ui/GlyphButton.h"
#include "ui/GlyphView.h"
#include "ui/WrapText.h"

#include <QChildEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

namespace tuk::ui {

namespace {

// Empty segments are skipped, so "a  b" yields two classes.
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
    // Unpolishing and polishing again makes the style re-evaluate its class selectors for this
    // widget, and update repaints it with the result.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QWidget *LabelledRow(const QString &label, QWidget *control, bool top)
{
    auto *row = new QWidget;
    // "80,*" gives the caption 80 pixels, and the control takes the rest.
    QGridLayout *grid = Grid(QStringLiteral("80,*"));
    row->setLayout(grid);
    QLabel *caption = SingleLineText(label, 14, colors::AppSecondary);
    // A screen reader names a control (a combo box above all, whose own name is its current
    // item) by the caption that labels it.
    caption->setBuddy(control);
    // For controls taller than one line, the caption sits at the top, moved 8 pixels down.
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

// The card's border and corner radius as the style sheet's "surface" rule draws them.
constexpr int cardBorder = 1;
// The inner corner radius used below is 7: this radius minus the border.
constexpr int cardRadius = 8;

// Child widgets are rectangles painted over the card's rounded background; this masks each one
// to the inside of the border whenever the card or the child moves or changes size.
class CardClip : public QObject
{
public:
    // The filter is a child of the card, so it is destroyed with it. It watches the card and each
    // of the card's direct children that exist now.
    explicit CardClip(QFrame *card)
        : QObject(card)
        , m_card(card)
    {
        card->installEventFilter(this);
        for (QWidget *child : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // Widgets added to the card later get the filter as well; other added objects are ignored.
        case QEvent::ChildAdded:
            if (watched == m_card) {
                QObject *child = static_cast<QChildEvent *>(event)->child();
                if (child->isWidgetType())
                    child->installEventFilter(this);
            }
            break;
        // A resize, move or show of the card reclips all of its direct children; the same event on
        // one child reclips only that child.
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            if (watched == m_card) {
                for (QWidget *child : m_card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    Clip(child);
            } else if (auto *child = qobject_cast<QWidget *>(watched);
                       child && child->parentWidget() == m_card) {
                Clip(child);
            }
            break;
        default:
            break;
        }
        // The filter never consumes an event, so each event still reaches its widget.
        return false;
    }

private:
    void Clip(QWidget *child) const
    {
        // A child that is a window is not painted over the card and is left unmasked.
        if (child->isWindow())
            return;
        const QRect own(QPoint(), child->size());
        const QRect inside
            = m_card->rect().adjusted(cardBorder, cardBorder, -cardBorder, -cardBorder);
        // Only a child that reaches into a corner square needs a mask.
        const int corner = cardRadius;
        const QRect placed = child->geometry();
        // These are the four 8 by 8 squares at the inner corners. For a 200 by 100 card, the
        // inside spans (1,1) to (198,98), so the top-right square starts at x 191 and the
        // bottom-left one at y 91.
        const bool reaches = placed.intersects(QRect(inside.topLeft(), QSize(corner, corner)))
            || placed.intersects(
                QRect(inside.topRight() - QPoint(corner - 1, 0), QSize(corner, corner)))
            || placed.intersects(
                QRect(inside.bottomLeft() - QPoint(0, corner - 1), QSize(corner, corner)))
            || placed.intersects(QRect(inside.bottomRight() - QPoint(corner - 1, corner - 1),
                                       QSize(corner, corner)));
        // A child that no longer reaches a corner, for example after a resize, loses any mask it
        // had.
        if (!reaches) {
            if (!child->mask().isEmpty())
                child->clearMask();
            return;
        }
        QPainterPath rounded;
        const qreal radius = cardRadius - cardBorder;
        rounded.addRoundedRect(QRectF(inside.x(), inside.y(), inside.width(), inside.height()),
                               radius, radius);
        // The rounded outline is in card coordinates. Subtracting the child's position moves it
        // into the child's own coordinates, and intersecting it with the child's rectangle keeps
        // only the child's part.
        const QRegion region
            = QRegion(rounded.toFillPolygon().toPolygon()).translated(-placed.topLeft()) & own;
        // The mask is set only when it differs, so repeated events with an unchanged geometry do
        // no work.
        if (child->mask() != region)
            child->setMask(region);
    }

    QPointer<QFrame> m_card;
};

} // namespace

void ClipToCard(QFrame *card)
{
    // The clip object is parented to the card, so nothing else needs to keep or delete it.
    new CardClip(card);
}

void AddClass(QWidget *widget, const QString &classes)
{
    // Each name is added once; existing names keep their order and new ones go at the end.
    QStringList current = Classes(widget);
    for (const QString &name : classes.split(u' ', Qt::SkipEmptyParts))
        if (!current.contains(name))
            current.append(name);
    SetClasses(widget, current);
}

void RemoveClass(QWidget *widget, const QString &classes)
{
    QStringList current = Classes(widget);
    // removeAll drops every occurrence of a name, including duplicates typed by hand into the
    // property.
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
    return new WrapText(text, size, color);
}

ElidedText *SingleLineText(const QString &text, int size, const QColor &color)
{
    auto *label = new ElidedText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    SetLook(label, size, color);
    // A label never asks for more width than it gets; it elides what does not fit.
    label->setMinimumWidth(1);
    // The Ignored horizontal policy lets the layout give the label less than its text's width,
    // which ElidedText then shortens.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel *Heading(const QString &text, bool pane)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // Pane headings are 18 pixels and section headings 14, both in weight 600.
    SetLook(label, pane ? 18 : 14, colors::AppText);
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
    // The number is cast directly to QFont::Weight, so 600 means the 600 weight.
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
}

GlyphButton *Button(const QString &text)
{
    auto *button = new GlyphButton;
    button->setText(text);
    // TabFocus lets the button take focus from the keyboard but not from a click.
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
    // "Auto,8,82,8,*" leaves column 0 unset, gives columns 1 to 3 minimum widths of 8, 82 and 8
    // with no stretch, and gives column 4 stretch 1; "3*" would give stretch 3. A part that is not
    // a number becomes 0 through toInt.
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
    // The "surface" class draws the card, and ClipToCard keeps its children inside the rounded
    // corners.
    ClipToCard(frame);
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
