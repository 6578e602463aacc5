// The start-up anchor: a bare Qt Widgets program that shows one window and ends as soon
// as that window has painted itself, which is the moment Morenda's start-up benchmark
// takes as "login window shown".
#include <QApplication>
#include <QWidget>

#include "ui/endwhenpainted.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 200);
    EndWhenPainted end(QString{});
    window.installEventFilter(&end);
    window.show();
    return QApplication::exec();
}
