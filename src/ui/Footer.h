// The footer: the status line, the debug label, two notice links, the version text (which
// becomes the update notice) and the maker's name.
#pragma once

#include <QWidget>

class QLabel;

namespace tuk::ui {

class Footer : public QWidget
{
    Q_OBJECT

public:
    explicit Footer(const QString &version, QWidget *parent = nullptr);

    void SetStatus(const QString &text);
    QString Status() const;
    void SetDebugVisible(bool visible);
    // Index 0 or 1; an empty text hides the link.
    void SetNotice(int index, const QString &text, const QString &url);
    // The plain version text, or the update notice in red and bold with a hand cursor.
    void SetVersionText(const QString &text, bool update, const QString &toolTip = {});

signals:
    void NoticeClicked(const QString &url);
    void VersionClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_status;
    QLabel *m_debug;
    QLabel *m_notices[2];
    QString m_urls[2];
    QLabel *m_version;
    bool m_update = false;
};

} // namespace tuk::ui
