// Grabs each page of the main window into OUTPUT_DIR/page<N>.png.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "layout/mainUI.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_screenshot OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();
    int failures = 0;
    // Runs inside the event loop, half a second after show(), so the window is laid out first.
    // Capturing locals by reference works because exec() keeps main waiting until quit().
    QTimer::singleShot(500, [&] {
        for (int i = 0; i < ui.tabWidget->count(); ++i) {
            ui.tabWidget->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString file = out.filePath(QStringLiteral("page%1.png").arg(i));
            if (!window.grab().save(file))
                ++failures;
        }
        app.quit();
    });
    const int rc = app.exec();
    // One failed save is enough for exit code 1, but the remaining pages are still grabbed.
    return failures ? 1 : rc;
}
