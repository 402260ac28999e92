// Body layout: who gives up width first on small screens.
#include "ui/BodyLayout.h"

#include "ui/ParametersCard.h"

#include <QWidget>

#include <algorithm>

namespace tuk::ui {

namespace {

// The gap between the two cards is counted in the size hints and in the geometry alike.
constexpr int gap = 12;

} // namespace

// The parameters card is also kept under its own type so the layout can ask it for ControlsWidth;
// addWidget passes both widgets through addItem.
BodyLayout::BodyLayout(QWidget *list, ParametersCard *parameters)
    : m_card(parameters)
{
    setContentsMargins(16, 0, 16, 12);
    addWidget(list);
    addWidget(parameters);
}

BodyLayout::~BodyLayout()
{
    // The layout owns both of its items and deletes them.
    delete m_list;
    delete m_parameters;
}

void BodyLayout::addItem(QLayoutItem *item)
{
    // The first item added becomes the list and the second the parameters; any further item is
    // deleted.
    if (!m_list)
        m_list = item;
    else if (!m_parameters)
        m_parameters = item;
    else
        delete item; // only the two cards live here
}

QLayoutItem *BodyLayout::itemAt(int index) const
{
    return index == 0 ? m_list : index == 1 ? m_parameters : nullptr;
}

QLayoutItem *BodyLayout::takeAt(int index)
{
    QLayoutItem *taken = itemAt(index);
    // Taking index 0 moves the parameters item into slot 0, so the remaining items still count up
    // from 0.
    if (index == 0)
        m_list = std::exchange(m_parameters, nullptr);
    else if (index == 1)
        m_parameters = nullptr;
    return taken;
}

int BodyLayout::count() const
{
    return (m_list ? 1 : 0) + (m_parameters ? 1 : 0);
}

QSize BodyLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize list = m_list ? m_list->sizeHint() : QSize();
    const QSize parameters = m_parameters ? m_parameters->sizeHint() : QSize();
    // Width is the sum of both cards plus the gap, height the taller of the two, and then the
    // margins are added.
    return QSize(list.width() + gap + parameters.width(),
                 std::max(list.height(), parameters.height()))
        .grownBy(margins);
}

QSize BodyLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    const QSize list = m_list ? m_list->minimumSize() : QSize();
    const QSize parameters = m_parameters ? m_parameters->minimumSize() : QSize();
    return QSize(list.width() + gap + parameters.width(),
                 std::max(list.height(), parameters.height()))
        .grownBy(margins);
}

int BodyLayout::ParametersWidth(int width) const
{
    if (!m_list || !m_parameters)
        return 0;
    const int normal = m_parameters->maximumSize().width();
    const int least = m_parameters->minimumSize().width();
    // For example, with a maximum of 400, a minimum of 280 and controls needing 320: at width
    // 1000, room is 988, and 988 minus a list hint of 700 gives 288, which the clamp raises to
    // 320. At width 800 with a list minimum of 500, 788 minus 320 falls below 500, so the card
    // shrinks to max(280, 288) = 288.
    const int needed = std::clamp(m_card->ControlsWidth(), least, normal);
    const int room = width - gap;
    int card = std::clamp(room - m_list->sizeHint().width(), needed, normal);
    if (room - card < m_list->minimumSize().width())
        card = std::max(least, room - m_list->minimumSize().width());
    return card;
}

void BodyLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // If either card is missing, neither is placed.
    if (!m_list || !m_parameters)
        return;
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int card = ParametersWidth(inner.width());
    // The list gets whatever the parameters card leaves, and never less than 0.
    const int list = std::max(0, inner.width() - gap - card);
    m_list->setGeometry(QRect(inner.left(), inner.top(), list, inner.height()));
    m_parameters->setGeometry(QRect(inner.left() + list + gap, inner.top(), card, inner.height()));
}

} // namespace tuk::ui
