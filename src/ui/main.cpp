// tukpress: the desktop window.
#include "ui/AppStyle.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tuk::ui::ApplyAppStyle(app);
    QWidget window;
    window.show();
    return app.exec();
}
