// The fairer start-up anchor: one window with one label of Slovak text in the program's
// font, so that, unlike the bare window, it loads and draws a font as every real window
// does. It ends as soon as the window has painted itself.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/endwhenpainted.h"
#include "ui/fonts.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFont(arialFont(8.25, false));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString::fromUtf8("Hodnotenie žiaka: Šablóna, ročník 7"), &window));
    window.resize(320, 200);
    EndWhenPainted end(QString{});
    window.installEventFilter(&end);
    window.show();
    return QApplication::exec();
}
