/*
 * Drives a ClickableLineEdit with synthetic mouse and key events and counts its clicked signal
 * with QSignalSpy. Qt Test runs init before and cleanup after each test function, and around each
 * row of the data-driven one, so a case starts with a fresh edit in a shown host window. The cases
 * pin down when the signal comes (on the press, ahead of the base handling) and what must not
 * raise it: a release, the double-click event, or typing.
 */
#include <QtTest>

#include <QApplication>
#include <QSignalSpy>

#include "layout/clickablelineedit.h"

class TestClickableLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyButtonEmitsOncePerPress_data();
    void everyButtonEmitsOncePerPress();
    void emitsBeforeTheBaseHandling();
    void doubleClickEmitsOnce();
    void keyboardEmitsNothing();
    void pressWithoutReceiverKeepsText();

private:
    QWidget *m_host = nullptr;
    ClickableLineEdit *m_edit = nullptr;
};

void TestClickableLineEdit::init()
{
    m_host = new QWidget;
    m_host->resize(300, 60);
    m_edit = new ClickableLineEdit(m_host);
    m_edit->setGeometry(10, 10, 200, 28);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestClickableLineEdit::cleanup()
{
    // Close a context menu should the platform have opened one.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // The edit is a child of the host and is deleted with it; both pointers are then cleared so
    // that neither dangles between cases.
    delete m_host;
    m_host = nullptr;
    m_edit = nullptr;
}

void TestClickableLineEdit::everyButtonEmitsOncePerPress_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<QString>("text");
    QTest::newRow("left, user text") << int(Qt::LeftButton) << QStringLiteral("my own keyword");
    QTest::newRow("right, user text") << int(Qt::RightButton) << QStringLiteral("my own keyword");
    QTest::newRow("middle, user text") << int(Qt::MiddleButton) << QStringLiteral("my own keyword");
    // With no text to clear, the signal must still come: it may not depend on the field's content.
    QTest::newRow("left, empty field") << int(Qt::LeftButton) << QString();
}

void TestClickableLineEdit::everyButtonEmitsOncePerPress()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(QString, text);
    // Wired the way the main window wires its search fields.
    connect(m_edit, &ClickableLineEdit::clicked, m_edit, &QLineEdit::clear);
    m_edit->setText(text);
    QSignalSpy clicked(m_edit, &ClickableLineEdit::clicked);
    QTest::mousePress(m_edit, button, {}, QPoint(20, 14));
    // Checked before the release, so an emission on release would fail here. The connections are
    // direct, so no event loop has to run first.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(m_edit->text().isEmpty());
    QTest::mouseRelease(m_edit, button, {}, QPoint(20, 14));
    QCOMPARE(clicked.count(), 1);
    QTest::mousePress(m_edit, button, {}, QPoint(40, 14));
    QCOMPARE(clicked.count(), 2);
}

void TestClickableLineEdit::emitsBeforeTheBaseHandling()
{
    m_edit->setText(QStringLiteral("abcdef"));
    m_edit->setCursorPosition(6);
    // -1 is no valid cursor position, so a receiver that never runs fails the comparison with 6.
    int cursorSeenByReceiver = -1;
    connect(m_edit, &ClickableLineEdit::clicked, this,
            [&] { cursorSeenByReceiver = m_edit->cursorPosition(); });
    // A press over the first character moves the cursor there, but only in the
    // base handling, which must come after the receivers.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(3, 14));
    QCOMPARE(cursorSeenByReceiver, 6);
    QVERIFY(m_edit->cursorPosition() < 6);
}

void TestClickableLineEdit::doubleClickEmitsOnce()
{
    QSignalSpy clicked(m_edit, &ClickableLineEdit::clicked);
    const QPoint at(20, 14);
    // A real double click: press, release, then the double-click event (which
    // QTest::mouseDClick alone delivers without the first press).
    QTest::mousePress(m_edit, Qt::LeftButton, {}, at);
    QTest::mouseRelease(m_edit, Qt::LeftButton, {}, at);
    // This event arrives in place of a second press, so the count stays at the 1 from the first
    // press.
    QTest::mouseDClick(m_edit, Qt::LeftButton, {}, at);
    QCOMPARE(clicked.count(), 1);
}

void TestClickableLineEdit::keyboardEmitsNothing()
{
    QSignalSpy clicked(m_edit, &ClickableLineEdit::clicked);
    QSignalSpy returned(m_edit, &QLineEdit::returnPressed);
    m_edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(clicked.count(), 0);
    // One returnPressed and the text "abc" prove that the keys arrived; without them, zero clicks
    // could just mean lost input.
    QCOMPARE(returned.count(), 1);
    QCOMPARE(m_edit->text(), QStringLiteral("abc"));
}

void TestClickableLineEdit::pressWithoutReceiverKeepsText()
{
    // The class itself clears nothing: that is the wiring's business.
    m_edit->setText(QStringLiteral("keyword"));
    QSignalSpy clicked(m_edit, &ClickableLineEdit::clicked);
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(20, 14));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_edit->text(), QStringLiteral("keyword"));
}

QTEST_MAIN(TestClickableLineEdit)
#include "tst_clickablelineedit.moc"
