#include "shell/Alert.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <mutex>
#include <stdexcept>

namespace shell {

namespace {

std::mutex g_handlerMutex;
AlertHandler g_handler;

// Shows a new alert box; done() runs in the GUI thread once OK (or Escape) ends it, unless the
// context object is gone by then.
void showBox(const QString &text, QObject *context, const std::function<void()> &done)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    // The text may carry a file path or a keyword: never read it as markup, and keep its line feeds.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QObject::connect(box, &QMessageBox::finished, context ? context : box, [done](int) { done(); });
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace

void setAlertHandler(AlertHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(handler);
}

void alert(const QString &text)
{
    AlertHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) {
        handler(text);
        return;
    }

    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        throw std::logic_error("alert: no application object");

    if (QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        showBox(text, &loop, [&loop] { loop.quit(); });
        loop.exec();
        return;
    }

    QSemaphore closed;
    QMetaObject::invokeMethod(
        app, [text, &closed] { showBox(text, nullptr, [&closed] { closed.release(); }); },
        Qt::QueuedConnection);
    closed.acquire();
}

} // namespace shell
