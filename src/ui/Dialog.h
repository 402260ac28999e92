// The frame every secondary window shares: a modal dialog owned by the main window, a white
// scrolling body and a button bar; awaited without blocking the window's own work.
#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

class QVBoxLayout;
class QPushButton;
class QScrollArea;

namespace tuk::ui {

class GlyphButton;

class Dialog : public QDialog
{
    Q_OBJECT

public:
    // The given height and width (560 unless told), at least 480 × 240, centred on the owner's
    // window when shown.
    Dialog(QWidget *owner, const QString &title, int height, int width = 560);

    // The body: the content in a white, vertically scrolling area above the button bar.
    void SetBody(QWidget *content, const QList<QPushButton *> &buttons);
    // A button that closes the dialog with `answer` (> 0); closing by the close box answers 0.
    GlyphButton *AnswerButton(const QString &text, int answer, const QString &classes = {});
    QScrollArea *BodyArea() const { return m_area; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CentreOnOwner();

    QScrollArea *m_area = nullptr;
    bool m_placed = false;
};

// Shows the dialog modally and completes with its answer (0 when closed by the close box or
// Esc). The dialog is deleted afterwards.
QCoro::Task<int> ShowDialogAsync(QPointer<Dialog> dialog);

// The message dialog: a heading with the title, the text, and "确定".
Dialog *MessageDialog(QWidget *owner, const QString &title, const QString &text);
QCoro::Task<> ShowMessageAsync(QWidget *owner, QString title, QString text);

// The stop confirmation: true only for "停止并退出".
Dialog *ConfirmDialog(QWidget *owner, const QString &text);
QCoro::Task<bool> ConfirmAsync(QWidget *owner, QString text);

// A help button that shows `text` in a flyout beside it.
GlyphButton *Help(const QString &text);

} // namespace tuk::ui
