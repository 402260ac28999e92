// The small window that stands in for the main window when the settings cannot be loaded; the
// settings file is left as it is.
#pragma once

#include <QWidget>

namespace tuk::ui {

class ConfigErrorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigErrorWindow(const QString &message, QWidget *parent = nullptr);
};

} // namespace tuk::ui
