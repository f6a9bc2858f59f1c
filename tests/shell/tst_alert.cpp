/*
 * Checks that shell::alert holds its caller until OK is pressed, on a worker and on the GUI
 * thread, and that a handler can take the place of the box. The tests find the box among the
 * top-level widgets and click it themselves. On the GUI thread the click must be scheduled before
 * the call, since the call blocks the test.
 */
#include "shell/Alert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Returns the first visible message box, or null. Call it on the GUI thread only, as it touches
// widgets.
QMessageBox *visibleAlert()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class TestAlert : public QObject
{
    Q_OBJECT
private slots:
    // Runs after a failed test too; the handler captures a test's locals by reference and must not
    // outlive them.
    void cleanup() { shell::setAlertHandler({}); }
    void workerWaitsUntilOk();
    void guiThreadWaitsUntilOk();
    void handlerReplacesTheBoxInTheCallingThread();
    void textIsShownAsWritten();
};

void TestAlert::workerWaitsUntilOk()
{
    std::atomic<bool> returned{false};
    const QString text = QStringLiteral("파일이 열려 있습니다.\n다시 시도");
    QThread *worker = QThread::create([&] {
        shell::alert(text);
        returned = true;
    });
    worker->start();

    QMessageBox *box = nullptr;
    // Keeps processing events while it polls, which the GUI thread must do for the box to appear.
    QTRY_VERIFY((box = visibleAlert()) != nullptr);
    QCOMPARE(box->text(), text);
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!box->isModal());

    // The GUI thread keeps running its events while the worker waits.
    QTest::qWait(200);
    QVERIFY(!returned);

    box->button(QMessageBox::Ok)->click();
    // This blocks the GUI thread without running events, so after the click the worker has to
    // return without its help.
    QVERIFY(worker->wait(5000));
    QVERIFY(returned);
    delete worker;
    QTRY_VERIFY(visibleAlert() == nullptr);
}

void TestAlert::guiThreadWaitsUntilOk()
{
    QString seen;
    bool clicked = false;
    // Fires inside the event loop that runs while alert waits.
    QTimer::singleShot(100, [&] {
        if (QMessageBox *box = visibleAlert()) {
            seen = box->text();
            clicked = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    shell::alert(QStringLiteral("확인해주세요"));
    QVERIFY(clicked);
    QCOMPARE(seen, QStringLiteral("확인해주세요"));
}

void TestAlert::handlerReplacesTheBoxInTheCallingThread()
{
    QStringList texts;
    QThread *caller = nullptr;
    shell::setAlertHandler([&](const QString &text) {
        texts << text;
        caller = QThread::currentThread();
    });
    QThread *worker = QThread::create([] { shell::alert(QStringLiteral("from worker")); });
    worker->start();
    QVERIFY(worker->wait(5000));
    // Read without a lock, since the worker has finished by now.
    QCOMPARE(texts, QStringList{QStringLiteral("from worker")});
    QCOMPARE(caller, worker);
    QVERIFY(visibleAlert() == nullptr);
    delete worker;
}

void TestAlert::textIsShownAsWritten()
{
    // A path that looks like markup must neither be rendered as markup nor swallow the line feed.
    const QString text = QStringLiteral("/tmp/<b>list</b>.xlsx is open\nclose it, then press OK");
    // Qt's automatic detection would take this text for markup.
    QVERIFY(Qt::mightBeRichText(text));
    // Starts at a value the final comparison rejects, so the test fails if the timer found no box.
    Qt::TextFormat format = Qt::AutoText;
    QString seen;
    QTimer::singleShot(100, [&] {
        if (QMessageBox *box = visibleAlert()) {
            format = box->textFormat();
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    shell::alert(text);
    QCOMPARE(seen, text);
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestAlert)
#include "tst_alert.moc"
