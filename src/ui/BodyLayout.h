// The window's body: the task list card and, 12 pixels to its right, the parameters card.
#pragma once

#include <QLayout>

namespace tuk::ui {

class ParametersCard;

// At the normal sizes the parameters card is 456 wide and the list takes the rest. On smaller
// and scaled screens the room is given up in this order: the parameters card narrows to the
// width its controls need, the list narrows to its least width (the file name keeps its
// column), and last the parameters card narrows further and scrolls what it cannot show.
class BodyLayout : public QLayout
{
public:
    BodyLayout(QWidget *list, ParametersCard *parameters);
    ~BodyLayout() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    // QLayout's item interface: the two cards only.
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    // The parameters card's width in a body of this inner width.
    int ParametersWidth(int width) const;

private:
    QLayoutItem *m_list = nullptr;
    QLayoutItem *m_parameters = nullptr;
    ParametersCard *m_card;
};

} // namespace tuk::ui
