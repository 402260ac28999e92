// The about dialog: the program's name, version and build date, its maker, and the usage
// statistics of this installation.
#pragma once

#include "storage/Usage.h"
#include "ui/Dialog.h"

#include <QCoroTask>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace tuk::ui {

class AboutDialog : public Dialog
{
    Q_OBJECT

public:
    AboutDialog(QWidget *owner, const Usage &usage, const QString &version,
                const QString &buildDate);

private:
    QWidget *Header(const QString &version, const QString &buildDate);
    QWidget *Maker();
    QWidget *Statistics(const Usage &usage);
};

QCoro::Task<> ShowAboutAsync(QWidget *owner, Usage usage, QString version, QString buildDate);

} // namespace tuk::ui
