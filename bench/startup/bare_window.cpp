// The baseline of the start-up figure: a Qt program that shows one empty window of the
// main window's size and reports when it is shown and idle. With the argument "--label"
// the window shows one line of text, which is enough to make Qt load its fonts.
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "startup/idle_probe.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(980, 860);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Tavrin Video Downloader"), &window);
    window.show();
    report_when_idle(window);
    return QApplication::exec();
}
