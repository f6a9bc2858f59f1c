#include "layout/TextViews.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <limits>

class TestTextViews : public QObject
{
    Q_OBJECT
private slots:
    void linesAreNeverMarkup();
    void viewFollowsItsLastLine_data();
    void viewFollowsItsLastLine();
};

void TestTextViews::linesAreNeverMarkup()
{
    QTextBrowser view;
    layout::appendPlainLine(&view, QStringLiteral("<b>x</b> &amp;"));
    layout::appendPlainLine(&view, QStringLiteral("a \nb"));
    layout::appendPlainLine(&view, QStringLiteral("<img src='/dev/zero'>"));
    QCOMPARE(view.toPlainText(), QStringLiteral("<b>x</b> &amp;\na \nb\n<img src='/dev/zero'>"));
    QCOMPARE(view.document()->blockCount(), 4);
    QVERIFY(!view.toHtml().contains(QStringLiteral("<img")));
}

void TestTextViews::viewFollowsItsLastLine_data()
{
    // Where the user leaves the scroll bar after the first lines, counted from its end (none: the
    // user does not touch it). A view at its end follows the new lines; one the user scrolled up
    // stays where it was put.
    QTest::addColumn<int>("upFromEnd");
    QTest::newRow("left alone") << -1;
    QTest::newRow("scrolled to the top") << std::numeric_limits<int>::max();
    QTest::newRow("scrolled up a little") << 40;
}

void TestTextViews::viewFollowsItsLastLine()
{
    QFETCH(int, upFromEnd);

    // The size of the progress log on the first page.
    QTextBrowser view;
    view.resize(761, 221);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();

    for (int i = 0; i < 300; ++i)
        layout::appendPlainLine(&view, QStringLiteral("맛집ㄱ 추천 %1").arg(i));
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    const bool userScrolled = upFromEnd >= 0;
    if (userScrolled)
        bar->setValue(qMax(0, bar->maximum() - upFromEnd));
    const int left = bar->value();

    for (int i = 0; i < 200; ++i)
        layout::appendPlainLine(&view, QStringLiteral("<i>카페</i> %1").arg(i));
    QCoreApplication::processEvents();
    if (userScrolled) {
        QCOMPARE(bar->value(), left);
        QVERIFY(bar->value() < bar->maximum());
    } else {
        QVERIFY(bar->maximum() > left);
        QCOMPARE(bar->value(), bar->maximum());
    }
}

QTEST_MAIN(TestTextViews)
#include "tst_textviews.moc"
