#include <QApplication>
#include <QMainWindow>

#include "layout/mainUI.h"

// Shows the main window's layout until the start-up sequence takes over.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();
    return app.exec();
}
