// The toolbar across the top of the main window: the list actions on the left, settings and
// about on the right.
#pragma once

#include <QWidget>

class QMenu;

namespace tuk::ui {

class GlyphButton;

class Toolbar : public QWidget
{
    Q_OBJECT

public:
    explicit Toolbar(QWidget *parent = nullptr);

    GlyphButton *AddFiles() const { return m_add; }
    // The small button beside "添加文件" whose menu adds files or a folder.
    GlyphButton *AddMenuButton() const { return m_addMenuButton; }
    QMenu *AddMenu() const { return m_addMenu; }
    QAction *AddFilesAction() const { return m_addFilesAction; }
    QAction *AddFolderAction() const { return m_addFolderAction; }
    GlyphButton *Remove() const { return m_remove; }
    GlyphButton *Clear() const { return m_clear; }
    GlyphButton *Retry() const { return m_retry; }
    GlyphButton *Log() const { return m_log; }
    GlyphButton *Settings() const { return m_settings; }
    GlyphButton *About() const { return m_about; }

private:
    GlyphButton *m_add;
    GlyphButton *m_addMenuButton;
    QMenu *m_addMenu;
    QAction *m_addFilesAction;
    QAction *m_addFolderAction;
    GlyphButton *m_remove;
    GlyphButton *m_clear;
    GlyphButton *m_retry;
    GlyphButton *m_log;
    GlyphButton *m_settings;
    GlyphButton *m_about;
};

} // namespace tuk::ui
