// The toolbar across the top of the main window: the list actions on the left, settings and
// about on the right.
#pragma once

#include <QWidget>

namespace tuk::ui {

class GlyphButton;

class Toolbar : public QWidget
{
    Q_OBJECT

public:
    explicit Toolbar(QWidget *parent = nullptr);

    GlyphButton *AddFiles() const { return m_add; }
    GlyphButton *Remove() const { return m_remove; }
    GlyphButton *Clear() const { return m_clear; }
    GlyphButton *Retry() const { return m_retry; }
    GlyphButton *Log() const { return m_log; }
    GlyphButton *Settings() const { return m_settings; }
    GlyphButton *About() const { return m_about; }

private:
    GlyphButton *m_add;
    GlyphButton *m_remove;
    GlyphButton *m_clear;
    GlyphButton *m_retry;
    GlyphButton *m_log;
    GlyphButton *m_settings;
    GlyphButton *m_about;
};

} // namespace tuk::ui
