// The baseline of bench_window's start-up figure: the least a Qt Widgets program does to show a
// window of the main window's size and title. With "--text" it also shows one line of Chinese in
// the window's font, so the font system's first load is on both sides.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tuk快转码"));
    window.resize(1240, 820);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        QFont font;
        font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Segoe UI"),
                          QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
        font.setPixelSize(14);
        QApplication::setFont(font);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("任务列表")));
    }
    window.show();
    return app.exec();
}
