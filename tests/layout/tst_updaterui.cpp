/*
 * Builds the updater window by calling UpdaterUI::setupUi on a plain QWidget, then reads back
 * geometry, names, stacking and picture from the widgets it made. Qt Test runs init before and
 * cleanup after every test function, so each one starts in an empty temporary directory. That
 * matters because the picture is looked up as updateimage.jpg relative to the current directory,
 * so a test decides whether there is one by writing the file before setupUi.
 */
#include <QtTest>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include "layout/updaterUI.h"

class TestUpdaterUi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsAndShowsTheFramelessWindow();
    void pictureShownAtItsOwnSize();
    void missingPictureLeavesTheLabelEmpty();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_previousDir;
};

void TestUpdaterUi::init()
{
    // Must be read before setCurrent below, as cleanup needs it to get back.
    m_previousDir = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    QDir::setCurrent(m_dir->path());
}

void TestUpdaterUi::cleanup()
{
    // Step out first: deleting the QTemporaryDir removes the directory from disk, and some
    // platforms refuse to remove the current one.
    QDir::setCurrent(m_previousDir);
    delete m_dir;
    m_dir = nullptr;
}

void TestUpdaterUi::buildsAndShowsTheFramelessWindow()
{
    QWidget window;
    UpdaterUI ui;
    ui.setupUi(&window);
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.size(), QSize(700, 600));
    QCOMPARE(window.windowTitle(), QStringLiteral("MainWindow"));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::Window);
    // The test never calls show(), so setupUi has to do it.
    QVERIFY(window.isVisible());
    QVERIFY(window.styleSheet().isEmpty());

    QCOMPARE(ui.centralwidget->parentWidget(), &window);
    QCOMPARE(ui.centralwidget->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(ui.centralwidget->geometry(), QRect(0, 0, 700, 600));
    QCOMPARE(ui.label->parentWidget(), ui.centralwidget);
    QCOMPARE(ui.label->objectName(), QStringLiteral("label"));
    QCOMPARE(ui.label->geometry(), QRect(0, 0, 700, 600));
    QVERIFY(ui.label->text().isEmpty());
    QVERIFY(!ui.label->hasScaledContents());
    QCOMPARE(ui.progressBar->parentWidget(), ui.centralwidget);
    QCOMPARE(ui.progressBar->objectName(), QStringLiteral("progressBar"));
    QCOMPARE(ui.progressBar->geometry(), QRect(60, 410, 600, 61));
    QCOMPARE(ui.progressBar->value(), 24);
    QCOMPARE(ui.progressBar->minimum(), 0);
    QCOMPARE(ui.progressBar->maximum(), 100);
    QVERIFY(ui.progressBar->isTextVisible());
    // Created after the picture, the bar lies above it.
    const QObjectList children = ui.centralwidget->children();
    QVERIFY(children.indexOf(ui.progressBar) > children.indexOf(ui.label));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The point (360, 440) lies inside both the label and the bar, so childAt returning the bar
    // proves the stacking on screen.
    QCOMPARE(ui.centralwidget->childAt(360, 440), ui.progressBar);
}

void TestUpdaterUi::pictureShownAtItsOwnSize()
{
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QStringLiteral("updateimage.jpg"), "JPG"));
    QWidget window;
    UpdaterUI ui;
    ui.setupUi(&window);
    const QPixmap shown = ui.label->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(50, 40));
    // The 50 by 40 picture must not shrink the label, which keeps covering the window.
    QCOMPARE(ui.label->geometry(), QRect(0, 0, 700, 600));
}

void TestUpdaterUi::missingPictureLeavesTheLabelEmpty()
{
    QWidget window;
    UpdaterUI ui;
    ui.setupUi(&window);
    QVERIFY(ui.label->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(ui.progressBar->isVisible());
    QCOMPARE(ui.progressBar->value(), 24);
}

QTEST_MAIN(TestUpdaterUi)
#include "tst_updaterui.moc"
