// The two information panes at the bottom of the task list card: what the selected source is,
// and what its output is or will be.
#pragma once

#include <QWidget>

class QLabel;

namespace tuk::ui {

class InfoPanes : public QWidget
{
    Q_OBJECT

public:
    explicit InfoPanes(QWidget *parent = nullptr);

    // Tool tips may be empty.
    void SetSource(const QString &title, const QString &text, const QString &titleTip = {},
                   const QString &textTip = {});
    void SetOutput(const QString &title, const QString &text, const QString &titleTip = {},
                   const QString &textTip = {});

private:
    QLabel *m_sourceTitle;
    QLabel *m_sourceText;
    QLabel *m_outputTitle;
    QLabel *m_outputText;
};

} // namespace tuk::ui
