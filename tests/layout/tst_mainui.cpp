/*
 * Builds the main window with Ui_MainWindow::setupUi and compares it with the expected tables from
 * LayoutTables.h, then checks fonts, edit triggers, alignments and laid-out sizes directly. A
 * Built bundles a temporary working directory, the window and the Ui_MainWindow whose pointers
 * setupUi fills. The widgetTree and texts rows share one Built made in initTestCase and must only
 * read it. The other tests that need a window make their own, so they can resize, fill or show it
 * freely. Objects are reached both by member pointer and by object name, and
 * everyMemberIsItsObject checks that the two agree.
 */
#include <QtTest>

#include <QAbstractItemView>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "layout/LayoutTables.h"
#include "layout/mainUI.h"

namespace {

// A main window built in a working directory of its own, with or without the
// pictures that setupUi reads.
struct Built
{
    // Members are built in this order and destroyed in reverse, so the directory exists before the
    // window and outlives it. The destructor body runs before any member goes, which means the
    // process has already left the directory when QTemporaryDir removes it.
    QTemporaryDir dir;
    // Saved by the initializer, before the constructor body changes the directory. While the
    // shared Built is alive, a test's own Built therefore saves and later restores the shared
    // one's directory.
    QString previousDir = QDir::currentPath();
    QMainWindow window;
    Ui_MainWindow ui;

    explicit Built(bool withPictures = true)
    {
        // This has to come first: the picture names below are relative, so both the saving here
        // and the reading in setupUi depend on the working directory.
        QDir::setCurrent(dir.path());
        if (withPictures) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::darkGreen);
            icon.save(QStringLiteral("tessaro.ico"), "ICO");
            QImage picture(120, 100, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            picture.save(QStringLiteral("userguide.jpg"), "JPG");
            picture.fill(Qt::yellow);
            picture.save(QStringLiteral("kakaotalk.jpg"), "JPG");
        }
        // Runs last, when the pictures are on disk; with withPictures false it meets an empty
        // directory instead.
        ui.setupUi(&window);
    }
    ~Built() { QDir::setCurrent(previousDir); }

    // Searches the window's descendants at any depth and gives null if none has both this name and
    // type T. The window itself is not among its descendants, so callers must treat "MainWindow"
    // separately.
    template <typename T = QObject> T *get(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    void showAndSettle()
    {
        window.show();
        // A failing QVERIFY returns from this helper only. The failure is recorded, but the
        // calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Handles the layout and resize events still queued after the window is exposed, so that
        // sizes are final for the caller.
        QCoreApplication::processEvents();
    }
};

QSet<QString> expectedNames()
{
    QSet<QString> names;
    for (const auto &row : expected::objects)
        names.insert(QString::fromLatin1(row.name));
    return names;
}

// Objects Qt creates inside its own widgets (tab bar, scroll bars, the main
// window's layout, ...) are named by Qt, not by the layout.
bool isQtInternal(const QString &name)
{
    // Unnamed objects count as Qt's own too, so noObjectMissingOrExtra compares named objects
    // only.
    return name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("_layout") ||
           name == QLatin1String("ScrollLeftButton") || name == QLatin1String("ScrollRightButton");
}

// Reads a text back through the getter that matches the setter in the table row. Apart from the
// probing under Text, results of get are used without a null check, so a row must name an existing
// object of the type its setter implies. PlainText, for instance, fits a QTextEdit or QTextBrowser
// but not a QPlainTextEdit, which is an unrelated class.
QString textOf(const Built &b, const expected::Text &t)
{
    using expected::Setter;
    switch (t.setter) {
    case Setter::WindowTitle:
        // The window cannot be found through get, so its title is read directly.
        if (qstrcmp(t.name, "MainWindow") == 0)
            return b.window.windowTitle();
        return b.get<QWidget>(t.name)->windowTitle();
    case Setter::Title:
        return b.get<QGroupBox>(t.name)->title();
    case Setter::Text:
        // Labels, buttons and line edits share this setter; a null from one lookup means trying
        // the next type.
        if (auto *label = b.get<QLabel>(t.name))
            return label->text();
        if (auto *button = b.get<QAbstractButton>(t.name))
            return button->text();
        return b.get<QLineEdit>(t.name)->text();
    case Setter::PlainText:
        return b.get<QTextEdit>(t.name)->toPlainText();
    // A tab's text belongs to the tab widget, not to the page, so the row names the page and its
    // index leads to the text.
    case Setter::TabText:
        return b.ui.tabWidget->tabText(b.ui.tabWidget->indexOf(b.get<QWidget>(t.name)));
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase once before them
// and cleanupTestCase once after. A slot ending in _data supplies the rows for the slot of the
// same name without that ending.
class TestMainUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMemberIsItsObject();
    void noObjectMissingOrExtra();
    void widgetTree_data();
    void widgetTree();
    void creationOrderAmongSiblings();
    void windowFrame();
    void pageOrder();
    void statusBarAndToolBar();
    void texts_data();
    void texts();
    void everyOtherTextStaysEmpty();
    void contractTexts();
    void fontObjectsAndCascade();
    void editTriggers_data();
    void editTriggers();
    void tablesNeverOpenAnEditor_data();
    void tablesNeverOpenAnEditor();
    void tableSettings();
    void alignments();
    void editableAndReadOnlyViews();
    void pictures_data();
    void pictures();
    void layoutsSizeTheirItems();
    void valueLabelsDoNotGrow();
    void fontsCoverTheKoreanTexts();

private:
    // One window shared by the read-only table checks.
    std::unique_ptr<Built> m_shared;
};

void TestMainUi::initTestCase()
{
    // Built with pictures and never shown. Its temporary directory stays the working directory
    // until cleanupTestCase, except while another Built is alive.
    m_shared = std::make_unique<Built>();
}

void TestMainUi::cleanupTestCase()
{
    m_shared.reset();
}

void TestMainUi::everyMemberIsItsObject()
{
    Built b;
    // The class holds one pointer per object and nothing else.
    QCOMPARE(sizeof(Ui_MainWindow), std::size(expected::objects) * sizeof(void *));
    for (const auto &row : expected::objects) {
        const QString name = QString::fromLatin1(row.name);
        QObject *member = row.member(b.ui);
        QVERIFY2(member, row.name);
        QCOMPARE(member->objectName(), name);
        // Exactly one object may carry the name; otherwise a lookup by name could return a
        // different object from the member.
        QCOMPARE(b.window.findChildren<QObject *>(name).size(), 1);
        QCOMPARE(b.window.findChild<QObject *>(name), member);
        // The member is declared with the object's exact class.
        QCOMPARE(row.declared->className(), row.className);
    }
}

void TestMainUi::noObjectMissingOrExtra()
{
    Built b;
    QSet<QString> found;
    const auto all = b.window.findChildren<QObject *>();
    for (QObject *o : all)
        if (!isQtInternal(o->objectName()))
            found.insert(o->objectName());
    // Sets drop duplicates, so a name used twice goes unnoticed here; the count in
    // everyMemberIsItsObject catches that.
    const QSet<QString> want = expectedNames();
    // The first difference holds names the table lacks, the second names the window lacks.
    // Comparing each with an empty list makes a failure show an offending name.
    QCOMPARE(QStringList(QSet<QString>(found - want).values()), QStringList());
    QCOMPARE(QStringList(QSet<QString>(want - found).values()), QStringList());
    QCOMPARE(b.window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(b.window.styleSheet(), QString::fromUtf8(expected::windowStyle));
}

void TestMainUi::widgetTree_data()
{
    // Passing an index lets a test row refer to the table entry without making its struct a type
    // that QTest columns can hold.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(expected::objects)); ++i)
        QTest::newRow(expected::objects[i].name) << i;
}

void TestMainUi::widgetTree()
{
    QFETCH(int, index);
    const expected::Object &row = expected::objects[index];
    const Built &b = *m_shared;
    QObject *object = row.member(b.ui);
    QVERIFY(object);
    QCOMPARE(object->metaObject()->className(), row.className);

    // Layout rows end in this branch, because geometry, place and style sheet below apply to
    // widgets only.
    if (auto *layout = qobject_cast<QLayout *>(object)) {
        // A host widget carries exactly this layout, without margins.
        QCOMPARE(layout->parentWidget()->objectName(), QString::fromLatin1(row.parent));
        QCOMPARE(layout->parentWidget()->layout(), layout);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        return;
    }

    auto *widget = qobject_cast<QWidget *>(object);
    QVERIFY(widget);
    // An empty parent marks a tab page. Its real parent is a stacked widget inside the tab widget,
    // so membership is checked with indexOf, which gives -1 for a widget that is no page.
    if (row.parent[0] == '\0') {
        QVERIFY(b.ui.tabWidget->indexOf(widget) >= 0);
    } else {
        QVERIFY(widget->parentWidget());
        QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    }
    // A negative w marks a row that states no geometry.
    if (row.w >= 0)
        QCOMPARE(widget->geometry(), QRect(row.x, row.y, row.w, row.h));
    if (row.layout) {
        auto *layout = b.get<QLayout>(row.layout);
        QVERIFY(layout);
        // Places count from 1 and layout indexes from 0, so place 1 must be found at index 0. A
        // widget missing from the layout gives -1 and fails for any place from 1 up.
        QCOMPARE(layout->indexOf(widget), row.place - 1);
    }
    // This is the widget's own sheet; rules inherited from ancestors do not show up here.
    QCOMPARE(widget->styleSheet(), QString::fromUtf8(row.style));
}

void TestMainUi::creationOrderAmongSiblings()
{
    // Where siblings overlap, the later one lies on top; nothing is raised or
    // lowered, so the children's order is the creation order.
    Built b;
    QHash<QString, QStringList> wanted;
    // Names are appended in table order, so the table must list siblings in the order they are
    // created. Tab pages have an empty parent and are skipped; pageOrder checks their sequence.
    for (const auto &row : expected::objects)
        if (row.parent[0] != '\0')
            wanted[QString::fromLatin1(row.parent)].append(QString::fromLatin1(row.name));
    const QSet<QString> names = expectedNames();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // The window needs its own branch because get finds only its descendants.
        QObject *parent = it.key() == QLatin1String("MainWindow") ? &b.window : b.get(it.key().toLatin1());
        QVERIFY(parent);
        QStringList actual;
        // children() lists direct children only. The filter drops helpers that Qt adds, which
        // would otherwise shift the comparison.
        for (QObject *child : parent->children())
            if (names.contains(child->objectName()))
                actual.append(child->objectName());
        QCOMPARE(actual, it.value());
    }
}

void TestMainUi::windowFrame()
{
    Built b;
    QCOMPARE(b.window.minimumSize(), QSize(1262, 710));
    QCOMPARE(b.window.maximumSize(), QSize(1262, 710));
    QCOMPARE(b.window.size(), QSize(1262, 710));
    // With minimum and maximum equal, the request for 800 by 600 is clamped back to 1262 by 710.
    b.window.resize(800, 600);
    QCOMPARE(b.window.size(), QSize(1262, 710));
    QCOMPARE(b.window.centralWidget(), b.ui.centralwidget);
    QCOMPARE(b.ui.tabWidget->minimumSize(), QSize(1236, 641));
    QCOMPARE(b.ui.tabWidget->maximumSize(), QSize(1236, 6411));
}

void TestMainUi::pageOrder()
{
    Built b;
    QTabWidget *tabs = b.ui.tabWidget;
    QCOMPARE(tabs->count(), 5);
    // The order is that of the tabs, not of the names: tab_5 is page 3 and tab_4 is page 4. Tests
    // that select a page by number rely on this.
    const QList<QWidget *> pages = {b.ui.tab, b.ui.tab_2, b.ui.tab_3, b.ui.tab_5, b.ui.tab_4};
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(tabs->widget(i), pages[i]);
        QVERIFY(!tabs->tabText(i).isEmpty());
    }
    QCOMPARE(tabs->indexOf(b.ui.tab_5), 3);
    QCOMPARE(tabs->indexOf(b.ui.tab_4), 4);
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestMainUi::statusBarAndToolBar()
{
    Built b;
    // QMainWindow::statusBar() creates a bar if none is set. Comparing it with the member, and
    // then counting one, shows that setupUi installed its own.
    QCOMPARE(b.window.statusBar(), b.ui.statusbar);
    QCOMPARE(b.window.findChildren<QStatusBar *>().size(), 1);
    QCOMPARE(b.window.toolBarArea(b.ui.toolBar), Qt::TopToolBarArea);
    QVERIFY(b.ui.toolBar->actions().isEmpty());
    QCOMPARE(b.window.findChildren<QToolBar *>().size(), 1);
}

void TestMainUi::texts_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(expected::texts)); ++i) {
        const auto &t = expected::texts[i];
        // The setter's number is part of the row name, so an object with two kinds of text, such
        // as a title and a tab text, gets two distinct rows.
        QTest::addRow("%s/%d", t.name, int(t.setter)) << i;
    }
}

void TestMainUi::texts()
{
    QFETCH(int, index);
    const expected::Text &t = expected::texts[index];
    const Built &b = *m_shared;
    QCOMPARE(textOf(b, t), QString::fromUtf8(t.text));
}

void TestMainUi::everyOtherTextStaysEmpty()
{
    Built b;
    QSet<QString> withText;
    // Window titles and tab texts do not exempt an object: they are not the content that the loop
    // below reads.
    for (const auto &t : expected::texts)
        if (t.setter == expected::Setter::Text || t.setter == expected::Setter::Title ||
            t.setter == expected::Setter::PlainText)
            withText.insert(QString::fromLatin1(t.name));
    int checked = 0;
    for (const auto &row : expected::objects) {
        QObject *o = row.member(b.ui);
        const QString name = QString::fromLatin1(row.name);
        if (withText.contains(name))
            continue;
        QString text;
        // The casts pick the getter for the object's type; objects of other types, such as layouts
        // and tables, are skipped and not counted.
        if (auto *label = qobject_cast<QLabel *>(o))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(o))
            text = button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(o))
            text = edit->text();
        else if (auto *group = qobject_cast<QGroupBox *>(o))
            text = group->title();
        else if (auto *view = qobject_cast<QTextEdit *>(o))
            text = view->toPlainText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(o))
            text = plain->toPlainText();
        else if (auto *bar = qobject_cast<QStatusBar *>(o))
            text = bar->currentMessage();
        else
            continue;
        ++checked;
        QVERIFY2(text.isEmpty(), row.name);
    }
    // Without this, the loop would also pass if it had skipped every object.
    QVERIFY(checked > 0);
    // Prompts are the fields' text, never placeholder text.
    for (QLineEdit *edit : b.window.findChildren<QLineEdit *>())
        QVERIFY2(edit->placeholderText().isEmpty(), qPrintable(edit->objectName()));
    QVERIFY(b.ui.kwd_analysis_lineedit->text().isEmpty());
}

void TestMainUi::contractTexts()
{
    Built b;
    // These texts are compared with Ui_MainWindow's own constants rather than the tables, so a
    // constant and the widget showing it cannot drift apart.
    QCOMPARE(b.window.windowTitle(), QString::fromUtf8(Ui_MainWindow::windowTitleText));
    QCOMPARE(b.ui.inputKEYTXTLabel->text(), QString::fromUtf8(Ui_MainWindow::noKeyText));
    QCOMPARE(b.ui.kwd_analysis_BTN->text(), QString::fromUtf8(Ui_MainWindow::confirmCaption));
    QCOMPARE(b.ui.checkPost_BTN->text(), b.ui.kwd_analysis_BTN->text());
    QCOMPARE(b.ui.postSearchBTN->text(), b.ui.kwd_analysis_BTN->text());
    QCOMPARE(b.ui.limit_lineEdit->text(), QStringLiteral("15"));
    // The stop caption reads downwards, one character a line.
    const QStringList lines = b.ui.stopCrawlingBTN->text().split(QLatin1Char('\n'));
    // Four lines of one character mean seven characters in all, three of them line breaks. size()
    // counts UTF-16 units, and a Hangul syllable takes one.
    QCOMPARE(lines.size(), 4);
    for (const QString &line : lines)
        QCOMPARE(line.size(), 1);
    // The double space here and the space before the line break below are part of the texts and
    // must survive any tidying.
    QVERIFY(b.ui.label_2->text().contains(QStringLiteral("  [")));
    QVERIFY(b.ui.label_5->text().contains(QStringLiteral(" \n")));
    QCOMPARE(b.ui.toolBar->windowTitle(), QStringLiteral("toolBar"));
}

void TestMainUi::fontObjectsAndCascade()
{
    Built b;
    const QString family = QString::fromUtf8(expected::titleFamily);
    // The window is never shown in this test, so the style sheets have to be applied by hand;
    // until a widget is polished, its font and palette may lack what the sheets set.
    for (QWidget *w : b.window.findChildren<QWidget *>())
        w->ensurePolished();

    // The stop button's sheet names no font and no ancestor's does either, so
    // its font object alone decides: bold 10 pt.
    const QFont stop = b.ui.stopCrawlingBTN->font();
    QCOMPARE(stop.family(), family);
    QCOMPARE(stop.pointSize(), 10);
    QVERIFY(stop.bold());
    // Stricter than bold(), which is true for any weight above medium: on this scale, where
    // QFont::Bold is 75, a demi-bold 63 would pass the line above but not this one.
    QCOMPARE(stop.weight(), 75);
    QVERIFY(!stop.italic());

    for (QPushButton *button : {b.ui.usageTipsBTN, b.ui.kakaotalkAskBtn}) {
        QCOMPARE(button->font().family(), family);
        QCOMPARE(button->font().pointSize(), 14);
        QVERIFY(!button->font().italic());
    }
    QCOMPARE(b.ui.naverHitsPushButton->font().family(), family);
    QCOMPARE(b.ui.naverHitsPushButton->font().pointSize(), 20);

    // Captions without a sheet take font and colour from their group's sheet.
    QCOMPARE(b.ui.label_3->font().pointSize(), 11);
    QCOMPARE(b.ui.label_3->palette().color(QPalette::WindowText), QColor(245, 245, 245));
    QCOMPARE(b.ui.inputKEYTXTLabel->font().pointSize(), 10);
    QCOMPARE(b.ui.inputKEYTXTLabel->palette().color(QPalette::WindowText), QColor(245, 245, 245));
    QCOMPARE(b.ui.label->font().pointSize(), 11);
    // Value labels of the board: the panel's font, the board's colour.
    QCOMPARE(b.ui.visitor->font().pointSize(), 11);
    QCOMPARE(b.ui.visitor->palette().color(QPalette::WindowText), QColor(245, 245, 245));
    // The later of two background declarations wins: grey, not green.
    QCOMPARE(b.ui.stopCrawlingBTN->palette().color(QPalette::Button), QColor(156, 156, 156));
    // The tab titles are black.
    QCOMPARE(b.ui.tabWidget->tabBar()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

void TestMainUi::editTriggers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("triggers");
    const int none = QAbstractItemView::NoEditTriggers;
    // Tables add AnyKeyPressed to the double click and edit key that QAbstractItemView starts
    // with, so these three flags are what an untouched QTableWidget reports.
    const int qtDefault = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed;
    QTest::newRow("keywordList") << "keywordList_tableWidget" << none;
    QTest::newRow("nounCollect") << "nounCollect_tableWidget" << none;
    QTest::newRow("searchedBlog") << "searchedBlog_tableWidget" << none;
    // The competition tables are made read-only by the analysis, not here.
    QTest::newRow("competition") << "kwd_analysis_MOBILE_tableWidget" << qtDefault;
    QTest::newRow("postTypeRank") << "postTypeRank_tablewidget" << qtDefault;
}

void TestMainUi::editTriggers()
{
    QFETCH(QString, name);
    QFETCH(int, triggers);
    Built b;
    auto *table = b.get<QTableWidget>(name.toLatin1());
    QVERIFY(table);
    QCOMPARE(int(table->editTriggers()), triggers);
}

void TestMainUi::tablesNeverOpenAnEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("editable");
    QTest::newRow("keywordList") << "keywordList_tableWidget" << 0 << false;
    QTest::newRow("nounCollect") << "nounCollect_tableWidget" << 1 << false;
    QTest::newRow("searchedBlog") << "searchedBlog_tableWidget" << 1 << false;
    // Left editable by the layout; shows that the check below sees an editor.
    QTest::newRow("competition") << "kwd_analysis_MOBILE_tableWidget" << 3 << true;
}

void TestMainUi::tablesNeverOpenAnEditor()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(bool, editable);
    Built b;
    // The table's page must be the current one before the window is shown, or the table would stay
    // hidden and could not be clicked.
    b.ui.tabWidget->setCurrentIndex(page);
    b.showAndSettle();
    auto *table = b.get<QTableWidget>(name.toLatin1());
    // Filled the way the feature code fills it.
    table->setColumnCount(2);
    // Rows and columns must exist before the items, because setItem has no effect outside the
    // table's range. The table takes ownership of each item.
    table->setRowCount(2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("cell")));
    // visualRect gives viewport coordinates, so the mouse events below go to the viewport and not
    // to the table.
    const QPoint cell = table->visualRect(table->model()->index(1, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    // Proves that the click landed on the intended cell; otherwise a missing editor below would
    // mean nothing.
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(table->currentColumn(), 1);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    QCoreApplication::processEvents();
    // The default delegate edits a text cell in a QLineEdit that is a child of the view's
    // viewport, so finding one means that an editor is open.
    QCOMPARE(!table->findChildren<QLineEdit *>().isEmpty(), editable);
    if (editable)
        return;
    // The double click has tried one trigger; F2 tries the edit key and A tries typing. The cell
    // must still read "cell" afterwards.
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClick(table, Qt::Key_A);
    QCoreApplication::processEvents();
    QVERIFY(table->findChildren<QLineEdit *>().isEmpty());
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("cell"));
}

void TestMainUi::tableSettings()
{
    Built b;
    const QList<QTableWidget *> tables = b.window.findChildren<QTableWidget *>();
    QCOMPARE(tables.size(), 5);
    // The same two tables stretch their last column and hide their row header; the other three do
    // neither.
    const QSet<QTableWidget *> stretched = {b.ui.nounCollect_tableWidget, b.ui.searchedBlog_tableWidget};
    for (QTableWidget *t : tables) {
        QCOMPARE(t->rowCount(), 0);
        QCOMPARE(t->columnCount(), 0);
        QVERIFY(!t->isSortingEnabled());
        QCOMPARE(t->horizontalHeader()->stretchLastSection(), stretched.contains(t));
        // isHidden() reports an explicit hide. isVisible() would be false for every header here,
        // since the window is never shown.
        QCOMPARE(t->verticalHeader()->isHidden(), stretched.contains(t));
    }
}

void TestMainUi::alignments()
{
    Built b;
    // The vertical flag matters: alignment() returns both parts, so a label set to AlignRight
    // alone would not equal this value.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QCOMPARE(b.ui.limit_lineEdit->alignment(), right);
    for (QLabel *l : {b.ui.visitor, b.ui.visitor_2, b.ui.visitor_3, b.ui.visitor_4, b.ui.visitor_5,
                      b.ui.PC_hits_label, b.ui.mobile_hits_label, b.ui.total_hits_label, b.ui.docuCnt_label,
                      b.ui.ratio_label, b.ui.search_kwd_label})
        QVERIFY2(l->alignment() == right, qPrintable(l->objectName()));
    for (QLabel *l : {b.ui.totalPostCntLabel, b.ui.blogNameLabel, b.ui.blogOpenDate, b.ui.blogURLeLabel,
                      b.ui.postTitleLabel, b.ui.updatedDateLabel, b.ui.LetterCntLabel, b.ui.imageCntLabel,
                      b.ui.movieCntLabel, b.ui.queteCntLabel})
        QVERIFY2(l->alignment() == left, qPrintable(l->objectName()));
    QCOMPARE(b.ui.label_8->alignment(), Qt::AlignJustify | Qt::AlignVCenter);
    // Captions and unit words keep the label's default alignment; no label wraps.
    const Qt::Alignment labelDefault = QLabel().alignment();
    for (QLabel *l : {b.ui.label_15, b.ui.myung, b.ui.label_14, b.ui.label_6, b.ui.label_41, b.ui.label})
        QCOMPARE(l->alignment(), labelDefault);
    for (QLabel *l : b.window.findChildren<QLabel *>())
        QVERIFY2(!l->wordWrap(), qPrintable(l->objectName()));
}

void TestMainUi::editableAndReadOnlyViews()
{
    Built b;
    for (QTextBrowser *view : b.window.findChildren<QTextBrowser *>())
        QVERIFY(view->isReadOnly());
    for (QPlainTextEdit *edit : {b.ui.posting, b.ui.prohibitedAndduplicardNouns, b.ui.notUsedNouns})
        QVERIFY(!edit->isReadOnly());
    for (QLineEdit *edit : b.window.findChildren<QLineEdit *>())
        QVERIFY(!edit->isReadOnly());
    // Covers Qt's internal widgets as well, since the search is by type and not by the table.
    for (QWidget *w : b.window.findChildren<QWidget *>())
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(b.ui.keyword_textBrowser->toPlainText().isEmpty());
}

void TestMainUi::pictures_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("pictures present") << true;
    QTest::newRow("pictures missing") << false;
}

void TestMainUi::pictures()
{
    QFETCH(bool, present);
    Built b(present);
    // One expression serves both rows: the icon is null exactly when the pictures are missing. The
    // icon size below must be 120 by 100 either way.
    QCOMPARE(b.window.windowIcon().isNull(), !present);
    for (QPushButton *button : {b.ui.usageTipsBTN, b.ui.kakaotalkAskBtn}) {
        QCOMPARE(button->icon().isNull(), !present);
        QCOMPARE(button->iconSize(), QSize(120, 100));
        QVERIFY(button->text().isEmpty());
    }
    // A button without its picture still reports clicks.
    b.showAndSettle();
    QSignalSpy clicked(b.ui.usageTipsBTN, &QPushButton::clicked);
    QTest::mouseClick(b.ui.usageTipsBTN, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestMainUi::layoutsSizeTheirItems()
{
    Built b;
    b.showAndSettle();
    // Hidden pages are laid out once they have been shown.
    for (int i = b.ui.tabWidget->count() - 1; i >= 0; --i) {
        // Counting down visits each page and ends on page 0, the page that is current at the
        // start.
        b.ui.tabWidget->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    // A host whose layout holds one widget gives it the whole host.
    for (const auto &row : expected::objects) {
        QObject *o = row.member(b.ui);
        auto *layout = qobject_cast<QLayout *>(o);
        // Only layouts with a single item are checked here; three with several items follow
        // further down.
        if (!layout || layout->count() != 1)
            continue;
        QWidget *host = layout->parentWidget();
        QWidget *item = layout->itemAt(0)->widget();
        QVERIFY(item);
        // boundedTo takes the smaller value in each direction. If a host were 400 by 100 and its
        // item at most 300 wide, 300 by 100 would count as full.
        const QSize full = host->size().boundedTo(item->maximumSize());
        QVERIFY2(item->size() == full, qPrintable(item->objectName()));
    }
    QCOMPARE(b.ui.groupBox_15->geometry(), QRect(0, 0, 401, 140));
    QCOMPARE(b.ui.groupBox_3->geometry(), QRect(0, 0, 541, 131));
    QCOMPARE(b.ui.blogURLeLabel->geometry(), QRect(0, 0, 501, 27));
    QCOMPARE(b.ui.tabWidget->size(), QSize(1236, 643));

    // Multi-item layouts stack their items top to bottom in place order, at
    // the host's full width.
    for (QLayout *layout :
         {static_cast<QLayout *>(b.ui.verticalLayout_6), static_cast<QLayout *>(b.ui.verticalLayout_22),
          static_cast<QLayout *>(b.ui.verticalLayout_23)}) {
        // Goes from the layout to its host and on to the host's parent, which must be a tab page
        // for the switch to work. The page is made current so that its layout is up to date.
        b.ui.tabWidget->setCurrentWidget(layout->parentWidget()->parentWidget());
        QCoreApplication::processEvents();
        // -1 lets the first item start at 0. bottom() is the last row inside a widget, so an item
        // covering rows 0 to 49 has bottom 49 and the next may start at 50 at the earliest.
        int lastBottom = -1;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *w = layout->itemAt(i)->widget();
            QCOMPARE(w->width(), layout->parentWidget()->width());
            QVERIFY2(w->y() > lastBottom, qPrintable(w->objectName()));
            lastBottom = w->geometry().bottom();
        }
    }
    for (QPushButton *link : {b.ui.goP2PTOK_BTN, b.ui.goDantokBang_BTN, b.ui.goHomepage_BTN})
        QVERIFY(link->height() >= 50);
    // The picture buttons share their host side by side.
    QCOMPARE(b.ui.usageTipsBTN->x(), 0);
    QVERIFY(b.ui.kakaotalkAskBtn->x() > b.ui.usageTipsBTN->geometry().right());
    // right() is inclusive as well: 380 means that the two buttons and the gap between them span
    // 381 pixels from x 0.
    QCOMPARE(b.ui.kakaotalkAskBtn->geometry().right(), 380);
}

void TestMainUi::valueLabelsDoNotGrow()
{
    Built b;
    // Page 2 must be current so that a layout that wanted to grow would act while the test
    // watches.
    b.ui.tabWidget->setCurrentIndex(2);
    b.showAndSettle();
    // 300 characters need far more room than the widest label checked here, 501 pixels, so a label
    // that follows its text would show it.
    const QString longText(300, QLatin1Char('x'));
    b.ui.blogURLeLabel->setText(longText);
    b.ui.blogNameLabel->setText(longText);
    b.ui.visitor->setText(longText);
    // Setting a text only queues the new layout pass; the sizes mean something once it has run.
    QCoreApplication::processEvents();
    // The host is checked along with its label: the label could otherwise keep filling a host that
    // had itself grown.
    QCOMPARE(b.ui.verticalLayoutWidget_13->geometry(), QRect(170, 30, 501, 27));
    QCOMPARE(b.ui.blogURLeLabel->size(), QSize(501, 27));
    QCOMPARE(b.ui.blogNameLabel->geometry(), QRect(130, 30, 251, 21));
    QCOMPARE(b.ui.visitor->geometry(), QRect(70, 30, 161, 20));
}

void TestMainUi::fontsCoverTheKoreanTexts()
{
    // Every character of every text must be drawable with the font the
    // widget ends up with (after the style sheets and Qt's fallback fonts);
    // otherwise it shows as an empty box.
    Built b;
    b.showAndSettle();
    int hangul = 0;
    for (const auto &t : expected::texts) {
        if (t.setter == expected::Setter::WindowTitle)
            continue; // drawn by the window system
        // Tab texts are painted by the tab bar with its own font, so the page's font would be the
        // wrong one to ask.
        QWidget *w =
            t.setter == expected::Setter::TabText ? b.ui.tabWidget->tabBar() : b.get<QWidget>(t.name);
        QVERIFY(w);
        w->ensurePolished();
        const QFontMetrics metrics(w->font());
        // UCS-4 turns a surrogate pair into one code point, so a character outside the basic plane
        // is looked up whole and not as two halves.
        const QVector<uint> chars = QString::fromUtf8(t.text).toUcs4();
        for (uint c : chars) {
            // White space, line breaks included, draws nothing and needs no glyph.
            if (QChar::isSpace(c))
                continue;
            if (QChar::script(c) == QChar::Script_Hangul)
                ++hangul;
            // The message gives the code point in hexadecimal, padded to four digits: the letter A
            // would read U+0041.
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(QStringLiteral("%1: U+%2 not in %3")
                                                           .arg(QString::fromLatin1(t.name))
                                                           .arg(c, 4, 16, QLatin1Char('0'))
                                                           .arg(w->font().toString())));
        }
    }
    // Guards against a hollow pass: if the table's texts lost their Hangul or were decoded
    // wrongly, the loop might have nothing Korean to check.
    QVERIFY(hangul > 100);
}

QTEST_MAIN(TestMainUi)
#include "tst_mainui.moc"
