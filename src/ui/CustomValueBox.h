// A custom-value field of the parameters panel: digits-only input, a unit text inside its right
// end, the selection it was focused for, and its commit on Enter or on losing the focus. What a
// commit means is the app layer's CustomField; the box shows the red border of a refused one.
#pragma once

#include "app/CustomField.h"
#include "app/SelectionView.h"

#include <QLineEdit>

#include <functional>

class QLabel;

namespace tuk::ui {

class CustomValueBox : public QLineEdit
{
    Q_OBJECT

public:
    struct Context
    {
        // The selected tasks in list order.
        std::function<JobList()> Selection;
        std::function<bool()> Refreshing;
    };

    // An empty unit shows none.
    CustomValueBox(CustomFieldKind kind, const QString &unit, const Context &context,
                   QWidget *parent = nullptr);

    tuk::CustomField &Field() { return m_field; }
    // Commits the text now (forced: Enter, the custom toggle); shows the outcome's border.
    CustomCommit Commit(bool forced);
    // A refreshed text: replaced only without the focus and when it differs.
    void ShowView(const FieldView &view);
    void SetInvalid(bool invalid);
    bool Invalid() const;

signals:
    // Enter or losing the focus produced an outcome other than Nothing.
    void Committed(const tuk::CustomCommit &commit);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnTextChanged(const QString &text);
    void Emit(const CustomCommit &commit);

    tuk::CustomField m_field;
    Context m_context;
    QLabel *m_unit = nullptr;
    bool m_reducing = false;
};

} // namespace tuk::ui
