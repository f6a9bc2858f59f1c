// The fonts the program needs are there: Hangul and the emoji of a pasted post are drawn with a
// font that holds them, not as boxes.
#include "layout/mainUI.h"

#include <QGlyphRun>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void postTextIsDrawn_data();
    void postTextIsDrawn();
};

void TestFonts::postTextIsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Hangul") << QStringLiteral("캠핑 후기");
    QTest::newRow("smiling face") << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("tent and campfire") << QString::fromUcs4(U"\u26FA\U0001F525");
    QTest::newRow("heart with variation selector") << QString::fromUcs4(U"\u2764\uFE0F");
    QTest::newRow("flag") << QString::fromUcs4(U"\U0001F1F0\U0001F1F7");
}

void TestFonts::postTextIsDrawn()
{
    QFETCH(QString, text);
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);

    // Laid out as the own-post field lays out its text; Qt falls back to other fonts per character.
    QTextLayout layout(text, ui.posting->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        for (const quint32 glyph : run.glyphIndexes()) {
            // Glyph 0 is the font's "missing" box.
            QVERIFY2(glyph != 0, qPrintable(text + QStringLiteral(" in ") + font.familyName()));
        }
    }
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
