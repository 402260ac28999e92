// The output-path template chooser: a white card below the output-path field, as wide as the
// field and left-aligned with it, with one button per template and its preview. It closes on a
// click outside it, on Esc, when the window changes size or closes, and when a template is
// chosen.
#pragma once

#include "app/OutputBarView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tuk::ui {

class TemplatePopup : public QWidget
{
    Q_OBJECT

public:
    // anchor: the output-path field; toggle: the button that opened the popup (a click on it
    // closes the popup and does not open it again).
    TemplatePopup(const QList<TemplateChoiceView> &choices, QWidget *anchor, QWidget *toggle);

    // Shows the popup below the anchor and moves the focus to its first button.
    void Open();

signals:
    void Chosen(const QString &pathTemplate);
    // Closed by Esc.
    void Escaped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_toggle;
    QPointer<QWidget> m_window;
    QList<QWidget *> m_buttons;
};

} // namespace tuk::ui
