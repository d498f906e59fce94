// The yardstick of the start-up measurement: a bare Qt window of the program's size and place,
// with nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setGeometry(10, 10, 1280, 720);
    window.show();
    return app.exec();
}
