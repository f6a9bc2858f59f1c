/*
 * Builds the widget tree of the main window in code and fills in its fixed texts. setupUi creates
 * the frame and then the five tab pages from left to right, styles them with the shared sheets and
 * font helpers, and keeps the widgets in members for other code to use. It then calls
 * retranslateUi, which sets captions and prompts, and last connects slots by object name; both
 * steps need the finished tree, so they stay at the end. Most positions are absolute pixels, which
 * works because the window size is fixed. Qt parents own the widgets, and the members are plain
 * pointers to them.
 */
#include "layout/mainUI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

namespace {

// Style sheets. Each is a list of declarations without a selector, so it
// applies to its widget and everything inside it; the nearest sheet wins.
// clang-format off
const char *const windowStyle =
    "background-color: rgb(91, 91, 91);\ncolor: rgb(225, 225, 225);";
// Sets the text colour alone, so the pages keep the grey background of windowStyle. The black
// reaches whatever on a page has no nearer sheet with a colour, which is why visible text placed
// straight on a page needs a sheet that names one.
const char *const tabWidgetStyle =
    "color: rgb(0, 0, 0);";
// Used on group boxes, but font and colour also reach their children. nounCollect_tableWidget, for
// example, has a sheet without a font and so shows its cells in this 11pt face.
const char *const groupTitleStyle =
    "font: 87 11pt \"에스코어 드림 9 Black\";\ncolor: rgb(245, 245, 245);";
// Names its own font, so a view with this sheet shows 10pt text even inside a group that asks for
// 11pt, as keyword_textBrowser does inside groupBox.
const char *const dataViewStyle =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 10pt \"굴림\";";
// Differs from groupTitleStyle only in its 10pt size. On groupBox_10 the smaller size stops at the
// four inner panels, which go back to 11pt through panelFontStyle.
const char *const groupTitleSmallStyle =
    "font: 87 10pt \"에스코어 드림 9 Black\";\ncolor: rgb(245, 245, 245);";
// The button with this sheet has no caption, so what shows of it is the blue around the picture,
// or a plain blue button when the picture could not be loaded.
const char *const guideButtonStyle =
    "background-color: rgb(58, 57, 255);\ncolor: rgb(255, 255, 255);\nfont: 87 14pt \"에스코어 드림 9 Black\";";
const char *const askButtonStyle =
    "background-color: rgb(254, 40, 50);\ncolor: rgb(255, 255, 255);\nfont: 87 14pt \"에스코어 드림 9 Black\";";
// Gives no text colour: both file buttons sit in groupBox_3 and take the light colour of its
// groupTitleSmallStyle. On a bare page they would get the black of tabWidgetStyle instead.
const char *const fileButtonStyle =
    "font: 87 9pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);";
// Repeats the 20pt size of startFont. Where a sheet and setFont disagree the sheet wins, so a size
// change has to be made here to show on screen.
const char *const startButtonStyle =
    "background-color: rgb(4, 206, 92);\ncolor: rgb(255, 255, 255);\nfont: 87 20pt \"에스코어 드림 9 Black\";";
// Names no font, so the one given with setFont(stopFont()) stays in force on this button.
const char *const stopButtonStyle =
    "background-color: rgb(4, 206, 92);\nbackground-color: rgb(156,156,156);\ncolor: rgb(255, 255, 255);";
// Sets colours only, and the font comes from the surroundings. Inside a group with groupTitleStyle
// it is the 11pt title face; on a bare page, as for search_lineEdit, no enclosing sheet names a
// font and the default one applies.
const char *const inputStyle =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);";
// Carries its own text colour because its buttons stand directly on a page, where the inherited
// colour would be the black of tabWidgetStyle.
const char *const actionButtonStyle =
    "font: 87 11pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);\ncolor: rgb(225, 225, 225);";
// Leaves the text colour out; checkPost_BTN takes it from the sheet of groupBox_5.
const char *const checkButtonStyle =
    "font: 87 13pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);";
// Applies to text that has no size of its own. The spans with text in guideHtml ask for 9pt, so
// the help is read at 9pt, not at 6pt.
const char *const guideTextStyle =
    "font: 87 6pt \"에스코어 드림 9 Black\";";
// Replaces the black of tabWidgetStyle for label_5 and leaves its font at the default.
const char *const noteStyle =
    "color: rgb(245, 245, 245);";
const char *const progressViewStyle =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 87 8pt \"에스코어 드림 9 Black\";";
// Sets the font alone. The text colour keeps coming from the sheet of groupBox_10, the parent of
// the panels that use this one.
const char *const panelFontStyle =
    "font: 87 11pt \"에스코어 드림 9 Black\";";
// Has to name a font, or the 11pt of panelFontStyle on groupBox_14 would apply to the word list.
const char *const nounViewStyle =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 87 9pt \"에스코어 드림 9 Black\";";
// Put on the labels themselves, since their host widget has no sheet. A further line in the note
// column needs it too, or its text comes out black.
const char *const noteColumnStyle =
    "color: rgb(255, 255, 255);\nfont: 9pt \"굴림\";";
// On groupBox_16 this also styles the captions and values inside, which have no sheets of their
// own. label_40 and kwd_analysis_status stand outside that group, so they are given it directly.
const char *const statusTextStyle =
    "font: 11pt \"굴림\";\ncolor: rgb(245, 245, 245);";
const char *const contactCaptionStyle =
    "color: rgb(255, 255, 255);\nfont: 15pt \"굴림\";";
const char *const linkButtonStyle =
    "font: 87 11pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(250, 225, 1);\ncolor: rgb(100, 100, 150);";
// clang-format on

// The family named by the style sheets and the font objects; where it is not
// installed Qt's font substitution picks another.
const char *const titleFamily = "에스코어 드림 9 Black";

// The three font objects. The weight comes after the bold flag, so it is the
// final weight of the font.
QFont makeFont(int pointSize, bool bold, int weight)
{
    QFont font;
    // The family name holds Hangul, so the bytes of the literal must be UTF-8 for fromUtf8 to
    // yield a name that can match an installed font.
    font.setFamily(QString::fromUtf8(titleFamily));
    font.setPointSize(pointSize);
    // With makeFont(14, false, 10) this call sets the normal weight and setWeight then lowers it
    // to 10. With makeFont(10, true, 75) both calls lead to 75, which is bold on this scale.
    font.setBold(bold);
    font.setItalic(false);
    font.setWeight(weight);
    return font;
}

QFont tileFont()
{
    // The sheets of both tile buttons name a 14pt font as well, and those take precedence over
    // setFont.
    return makeFont(14, false, 10);
}
QFont startFont()
{
    return makeFont(20, false, 10);
}
QFont stopFont()
{
    return makeFont(10, true, 75);
}

// A missing or unreadable file gives a null pixmap, which addPixmap ignores:
// the icon stays null and nothing is reported.
QIcon iconFromFile(const char *fileName)
{
    QIcon icon;
    // The names passed in are relative, so the pictures are looked up in the working directory of
    // the process, not beside the executable. The picture is registered for the normal state only;
    // Qt derives others from it, such as the greyed look of a disabled button.
    icon.addPixmap(QPixmap(QString::fromUtf8(fileName)), QIcon::Normal, QIcon::Off);
    return icon;
}

// Rich text of the help beside the list of unused words.
// clang-format off
const char *const guideHtml =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'에스코어 드림 9 Black'; font-size:6pt; font-weight:80; font-style:normal;\">\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:9pt;\">내 글에서 사용되지 않은 워딩(word) 리스트입니다.</span></p>\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:9pt;\"><br /></p>\n"
    "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:9pt;\">괄호안 숫자는 총정리 단어의 빈도수</span></p></body></html>";
// clang-format on

} // namespace

// Meant for a fresh window: a second call would build a new tree and point the members at it. Most
// widgets get their parent in the constructor; the pages are made without one and addTab gives
// them to the tab widget, so deleting the window deletes them too. Creation order also sets the
// default keyboard focus order, so moving a block can change how the Tab key travels.
void Ui_MainWindow::setupUi(QMainWindow *MainWindow)
{
    MainWindow->setObjectName(QString::fromUtf8("MainWindow"));
    MainWindow->resize(1262, 710);
    // Equal minimum and maximum fix the size at 1262 x 710. The absolute rectangles below rely on
    // that, since nothing would move or stretch them in a larger window.
    MainWindow->setMinimumSize(QSize(1262, 710));
    MainWindow->setMaximumSize(QSize(1262, 710));
    QIcon icon = iconFromFile("tessaro.ico");
    MainWindow->setWindowIcon(icon);
    // This is the outermost sheet: its grey background and light text hold wherever no sheet
    // nearer to a widget says otherwise.
    MainWindow->setStyleSheet(QString::fromUtf8(windowStyle));

    centralwidget = new QWidget(MainWindow);
    centralwidget->setObjectName(QString::fromUtf8("centralwidget"));
    verticalLayoutWidget_4 = new QWidget(centralwidget);
    // The host is two pixels larger each way than the minimum size of the tab widget, 1238 x 643
    // against 1236 x 641, and its layout has no margins, so that minimum fits.
    verticalLayoutWidget_4->setGeometry(QRect(10, 10, 1238, 643));
    verticalLayoutWidget_4->setObjectName(QString::fromUtf8("verticalLayoutWidget_4"));
    verticalLayout_5 = new QVBoxLayout(verticalLayoutWidget_4);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    verticalLayout_5->setObjectName(QString::fromUtf8("verticalLayout_5"));
    tabWidget = new QTabWidget(verticalLayoutWidget_4);
    tabWidget->setMinimumSize(QSize(1236, 641));
    tabWidget->setMaximumSize(QSize(1236, 6411));
    tabWidget->setStyleSheet(QString::fromUtf8(tabWidgetStyle));
    tabWidget->setObjectName(QString::fromUtf8("tabWidget"));

    // ---- Page 0: keyword collection ----
    tab = new QWidget();
    tab->setObjectName(QString::fromUtf8("tab"));
    groupBox = new QGroupBox(tab);
    // Rectangles on this page are aligned by hand. Both lower groups run from y 150 to 606, and
    // the right one ends at x 1211 (890 + 321), the same edge as the file box above it (670 +
    // 541). A change to one rectangle has to be carried over to its neighbours.
    groupBox->setGeometry(QRect(20, 150, 851, 456));
    groupBox->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox->setObjectName(QString::fromUtf8("groupBox"));
    // A QTextBrowser is read-only, so layout::appendPlainLine would judge by its scroll bar, not
    // by its cursor, whether to follow new lines.
    keyword_textBrowser = new QTextBrowser(groupBox);
    // Coordinates are relative to the group box. The 35 pixels on top keep the view clear of the
    // title, and 15 + 821 leaves 15 pixels free at the right of the 851 pixel wide box.
    keyword_textBrowser->setGeometry(QRect(15, 35, 821, 411));
    keyword_textBrowser->setStyleSheet(QString::fromUtf8(dataViewStyle));
    keyword_textBrowser->setObjectName(QString::fromUtf8("keyword_textBrowser"));
    groupBox_6 = new QGroupBox(tab);
    groupBox_6->setGeometry(QRect(890, 150, 321, 456));
    groupBox_6->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox_6->setObjectName(QString::fromUtf8("groupBox_6"));
    keywordList_tableWidget = new QTableWidget(groupBox_6);
    keywordList_tableWidget->setGeometry(QRect(10, 35, 301, 411));
    keywordList_tableWidget->setStyleSheet(QString::fromUtf8(dataViewStyle));
    // Stops the user from editing cells; code can still set items.
    keywordList_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keywordList_tableWidget->setObjectName(QString::fromUtf8("keywordList_tableWidget"));
    // The table starts with no cells. Code that fills it has to set the column and row counts
    // before placing items, because an item outside the current range is not stored.
    keywordList_tableWidget->setColumnCount(0);
    keywordList_tableWidget->setRowCount(0);
    verticalLayoutWidget = new QWidget(tab);
    // Top row of the page, from left to right: start button 20 to 191, stop button 200 to 251,
    // this host 260 to 661, file box 670 to 1211. The gap is nine pixels each time, so widening
    // one means shifting those after it.
    verticalLayoutWidget->setGeometry(QRect(260, 10, 401, 140));
    verticalLayoutWidget->setObjectName(QString::fromUtf8("verticalLayoutWidget"));
    verticalLayout = new QVBoxLayout(verticalLayoutWidget);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    groupBox_15 = new QGroupBox(verticalLayoutWidget);
    groupBox_15->setStyleSheet(QString::fromUtf8(groupTitleSmallStyle));
    groupBox_15->setObjectName(QString::fromUtf8("groupBox_15"));
    horizontalLayoutWidget = new QWidget(groupBox_15);
    // The group box has no layout of its own. This host is placed by hand, 27 pixels down to clear
    // the title, and the layout inside it shares the width between the two buttons.
    horizontalLayoutWidget->setGeometry(QRect(10, 27, 381, 110));
    horizontalLayoutWidget->setObjectName(QString::fromUtf8("horizontalLayoutWidget"));
    horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->setObjectName(QString::fromUtf8("horizontalLayout"));
    usageTipsBTN = new QPushButton(horizontalLayoutWidget);
    usageTipsBTN->setFont(tileFont());
    usageTipsBTN->setStyleSheet(QString::fromUtf8(guideButtonStyle));
    // There is no caption, and retranslateUi sets none either, so the picture alone tells the user
    // what the button is for.
    usageTipsBTN->setText(QString());
    QIcon icon1 = iconFromFile("userguide.jpg");
    usageTipsBTN->setIcon(icon1);
    // This is an upper bound: a larger picture is scaled down to fit 120 x 100, while a smaller
    // one is not scaled up.
    usageTipsBTN->setIconSize(QSize(120, 100));
    usageTipsBTN->setObjectName(QString::fromUtf8("usageTipsBTN"));
    horizontalLayout->addWidget(usageTipsBTN);
    kakaotalkAskBtn = new QPushButton(horizontalLayoutWidget);
    kakaotalkAskBtn->setFont(tileFont());
    kakaotalkAskBtn->setStyleSheet(QString::fromUtf8(askButtonStyle));
    kakaotalkAskBtn->setText(QString());
    QIcon icon2 = iconFromFile("kakaotalk.jpg");
    kakaotalkAskBtn->setIcon(icon2);
    kakaotalkAskBtn->setIconSize(QSize(120, 100));
    kakaotalkAskBtn->setObjectName(QString::fromUtf8("kakaotalkAskBtn"));
    horizontalLayout->addWidget(kakaotalkAskBtn);
    verticalLayout->addWidget(groupBox_15);
    verticalLayoutWidget_3 = new QWidget(tab);
    verticalLayoutWidget_3->setGeometry(QRect(670, 10, 541, 131));
    verticalLayoutWidget_3->setObjectName(QString::fromUtf8("verticalLayoutWidget_3"));
    verticalLayout_3 = new QVBoxLayout(verticalLayoutWidget_3);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->setObjectName(QString::fromUtf8("verticalLayout_3"));
    groupBox_3 = new QGroupBox(verticalLayoutWidget_3);
    groupBox_3->setStyleSheet(QString::fromUtf8(groupTitleSmallStyle));
    groupBox_3->setObjectName(QString::fromUtf8("groupBox_3"));
    filepath = new QLineEdit(groupBox_3);
    filepath->setGeometry(QRect(10, 90, 441, 28));
    filepath->setStyleSheet(QString::fromUtf8(dataViewStyle));
    filepath->setText(QString());
    filepath->setObjectName(QString::fromUtf8("filepath"));
    openfileBtn = new QPushButton(groupBox_3);
    // Created before the key button but placed below it: y 90 is level with filepath, while the
    // key button at y 30 is level with inputKEYTXTLabel. Both buttons end at x 531 (470 + 61).
    openfileBtn->setGeometry(QRect(470, 90, 61, 28));
    openfileBtn->setStyleSheet(QString::fromUtf8(fileButtonStyle));
    openfileBtn->setObjectName(QString::fromUtf8("openfileBtn"));
    keytxtopenfileBtn = new QPushButton(groupBox_3);
    keytxtopenfileBtn->setGeometry(QRect(470, 30, 61, 28));
    keytxtopenfileBtn->setStyleSheet(QString::fromUtf8(fileButtonStyle));
    keytxtopenfileBtn->setObjectName(QString::fromUtf8("keytxtopenfileBtn"));
    inputKEYTXTLabel = new QLabel(groupBox_3);
    inputKEYTXTLabel->setGeometry(QRect(10, 30, 451, 31));
    inputKEYTXTLabel->setObjectName(QString::fromUtf8("inputKEYTXTLabel"));
    label_2 = new QLabel(groupBox_3);
    label_2->setGeometry(QRect(10, 58, 521, 31));
    label_2->setObjectName(QString::fromUtf8("label_2"));
    verticalLayout_3->addWidget(groupBox_3);
    naverHitsPushButton = new QPushButton(tab);
    naverHitsPushButton->setGeometry(QRect(20, 25, 171, 111));
    naverHitsPushButton->setFont(startFont());
    naverHitsPushButton->setStyleSheet(QString::fromUtf8(startButtonStyle));
    naverHitsPushButton->setObjectName(QString::fromUtf8("naverHitsPushButton"));
    stopCrawlingBTN = new QPushButton(tab);
    stopCrawlingBTN->setGeometry(QRect(200, 26, 51, 111));
    stopCrawlingBTN->setFont(stopFont());
    stopCrawlingBTN->setStyleSheet(QString::fromUtf8(stopButtonStyle));
    stopCrawlingBTN->setObjectName(QString::fromUtf8("stopCrawlingBTN"));
    // The page goes in without a title, which retranslateUi supplies. Page numbers follow the
    // order of the addTab calls, not the member names: tab, tab_2, tab_3, tab_5 and tab_4 become 0
    // to 4, so tab_5 is page 3 and tab_4 is page 4. Code that switches pages by number depends on
    // this order.
    tabWidget->addTab(tab, QString());

    // ---- Page 1: posting helper ----
    tab_2 = new QWidget();
    tab_2->setObjectName(QString::fromUtf8("tab_2"));
    groupBox_2 = new QGroupBox(tab_2);
    // The lower of the two groups on the left, although it is created first: groupBox_4 runs from
    // y 70 to 341 and this one from 351 to 602.
    groupBox_2->setGeometry(QRect(20, 351, 531, 251));
    groupBox_2->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox_2->setObjectName(QString::fromUtf8("groupBox_2"));
    nounCollect_tableWidget = new QTableWidget(groupBox_2);
    nounCollect_tableWidget->setGeometry(QRect(10, 30, 501, 211));
    nounCollect_tableWidget->setStyleSheet(QString::fromUtf8(inputStyle));
    nounCollect_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nounCollect_tableWidget->setObjectName(QString::fromUtf8("nounCollect_tableWidget"));
    nounCollect_tableWidget->setColumnCount(0);
    nounCollect_tableWidget->setRowCount(0);
    // The last column takes up the width that the others leave free. This is a property of the
    // header, so it also holds for columns added later.
    nounCollect_tableWidget->horizontalHeader()->setStretchLastSection(true);
    nounCollect_tableWidget->verticalHeader()->setVisible(false);
    // The prompt that retranslateUi puts here is ordinary text, not a placeholder, so text()
    // returns it until something replaces it. The clickable type offers a signal for the mouse
    // press, sent before the line edit handles the press itself.
    search_lineEdit = new ClickableLineEdit(tab_2);
    search_lineEdit->setGeometry(QRect(20, 25, 231, 28));
    search_lineEdit->setStyleSheet(QString::fromUtf8(inputStyle));
    search_lineEdit->setObjectName(QString::fromUtf8("search_lineEdit"));
    searchBTN = new QPushButton(tab_2);
    searchBTN->setGeometry(QRect(270, 25, 61, 31));
    searchBTN->setStyleSheet(QString::fromUtf8(actionButtonStyle));
    searchBTN->setObjectName(QString::fromUtf8("searchBTN"));
    groupBox_4 = new QGroupBox(tab_2);
    groupBox_4->setGeometry(QRect(20, 70, 531, 271));
    groupBox_4->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox_4->setObjectName(QString::fromUtf8("groupBox_4"));
    searchedBlog_tableWidget = new QTableWidget(groupBox_4);
    searchedBlog_tableWidget->setGeometry(QRect(10, 30, 501, 221));
    searchedBlog_tableWidget->setStyleSheet(QString::fromUtf8(dataViewStyle));
    // By default a double click would open a cell editor. Turning editing off leaves that gesture
    // free, and the text of label_5 tells the user that double-clicking an address leads to the
    // analysis page.
    searchedBlog_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    searchedBlog_tableWidget->setObjectName(QString::fromUtf8("searchedBlog_tableWidget"));
    searchedBlog_tableWidget->setColumnCount(0);
    searchedBlog_tableWidget->setRowCount(0);
    searchedBlog_tableWidget->horizontalHeader()->setStretchLastSection(true);
    searchedBlog_tableWidget->verticalHeader()->setVisible(false);
    groupBox_5 = new QGroupBox(tab_2);
    // The left column of this group holds, from top to bottom, posting (y 30 to 131),
    // prohibitedAndduplicardNouns (140 to 301) and groupBox_7 (310 to 521), nine pixels apart. The
    // creation order below is a different one, so go by the rectangles when looking for a widget.
    groupBox_5->setGeometry(QRect(570, 70, 641, 531));
    groupBox_5->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox_5->setObjectName(QString::fromUtf8("groupBox_5"));
    checkPost_BTN = new QPushButton(groupBox_5);
    checkPost_BTN->setGeometry(QRect(517, 30, 111, 101));
    checkPost_BTN->setStyleSheet(QString::fromUtf8(checkButtonStyle));
    checkPost_BTN->setObjectName(QString::fromUtf8("checkPost_BTN"));
    prohibitedAndduplicardNouns = new QPlainTextEdit(groupBox_5);
    prohibitedAndduplicardNouns->setGeometry(QRect(10, 140, 501, 161));
    prohibitedAndduplicardNouns->setStyleSheet(QString::fromUtf8(inputStyle));
    prohibitedAndduplicardNouns->setObjectName(QString::fromUtf8("prohibitedAndduplicardNouns"));
    // Accepts plain text only, so a post pasted from a web page arrives without its formatting.
    posting = new QPlainTextEdit(groupBox_5);
    posting->setGeometry(QRect(10, 30, 501, 101));
    posting->setStyleSheet(QString::fromUtf8(inputStyle));
    posting->setObjectName(QString::fromUtf8("posting"));
    groupBox_7 = new QGroupBox(groupBox_5);
    // Has no sheet of its own: title font and colour come from the sheet of groupBox_5, as they do
    // for groupBox_8.
    groupBox_7->setGeometry(QRect(10, 310, 501, 211));
    groupBox_7->setObjectName(QString::fromUtf8("groupBox_7"));
    notUsedNouns = new QPlainTextEdit(groupBox_7);
    notUsedNouns->setGeometry(QRect(10, 29, 481, 171));
    notUsedNouns->setStyleSheet(QString::fromUtf8(inputStyle));
    notUsedNouns->setObjectName(QString::fromUtf8("notUsedNouns"));
    groupBox_8 = new QGroupBox(groupBox_5);
    groupBox_8->setGeometry(QRect(520, 139, 111, 161));
    groupBox_8->setObjectName(QString::fromUtf8("groupBox_8"));
    // The initial 15 is put in by retranslateUi as text, so code that needs the limit as a number
    // has to convert it.
    limit_lineEdit = new QLineEdit(groupBox_8);
    limit_lineEdit->setGeometry(QRect(10, 40, 51, 31));
    limit_lineEdit->setStyleSheet(QString::fromUtf8(inputStyle));
    limit_lineEdit->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    limit_lineEdit->setObjectName(QString::fromUtf8("limit_lineEdit"));
    label_3 = new QLabel(groupBox_8);
    // The number, label_4 to its right and this label on the line below read as one phrase: "15 개
    // 이상", fifteen or more.
    label_3->setGeometry(QRect(30, 90, 61, 31));
    label_3->setObjectName(QString::fromUtf8("label_3"));
    label_4 = new QLabel(groupBox_8);
    label_4->setGeometry(QRect(70, 40, 31, 31));
    label_4->setObjectName(QString::fromUtf8("label_4"));
    guide = new QTextBrowser(groupBox_5);
    // The help scrolls when it does not fit these 111 x 201 pixels.
    guide->setGeometry(QRect(520, 320, 111, 201));
    guide->setStyleSheet(QString::fromUtf8(guideTextStyle));
    guide->setObjectName(QString::fromUtf8("guide"));
    label_5 = new QLabel(tab_2);
    // The height of 71 pixels is for a text of three lines. The label starts right of the search
    // button, which ends at x 331 (270 + 61), and runs to the common right edge at 1211.
    label_5->setGeometry(QRect(400, 0, 811, 71));
    label_5->setStyleSheet(QString::fromUtf8(noteStyle));
    label_5->setObjectName(QString::fromUtf8("label_5"));
    tabWidget->addTab(tab_2, QString());

    // ---- Page 2: post analysis ----
    tab_3 = new QWidget();
    tab_3->setObjectName(QString::fromUtf8("tab_3"));
    // Works like search_lineEdit on the page before: its prompt is real text that a reader of the
    // field has to expect.
    postSearch_lineedit = new ClickableLineEdit(tab_3);
    postSearch_lineedit->setGeometry(QRect(20, 20, 381, 28));
    postSearch_lineedit->setStyleSheet(QString::fromUtf8(inputStyle));
    postSearch_lineedit->setObjectName(QString::fromUtf8("postSearch_lineedit"));
    postSearchBTN = new QPushButton(tab_3);
    postSearchBTN->setGeometry(QRect(420, 20, 61, 31));
    postSearchBTN->setStyleSheet(QString::fromUtf8(actionButtonStyle));
    postSearchBTN->setObjectName(QString::fromUtf8("postSearchBTN"));
    groupBox_9 = new QGroupBox(tab_3);
    groupBox_9->setGeometry(QRect(20, 60, 461, 191));
    groupBox_9->setStyleSheet(QString::fromUtf8(groupTitleStyle));
    groupBox_9->setObjectName(QString::fromUtf8("groupBox_9"));
    textBrowser_2 = new QTextBrowser(groupBox_9);
    textBrowser_2->setGeometry(QRect(10, 27, 441, 151));
    textBrowser_2->setStyleSheet(QString::fromUtf8(progressViewStyle));
    textBrowser_2->setObjectName(QString::fromUtf8("textBrowser_2"));
    groupBox_10 = new QGroupBox(tab_3);
    // The panels inside form a grid in coordinates of this board: the post panel across the top (x
    // 20 to 701), the blog panel and below it the visitor panel at the lower left (20 to 411), and
    // the noun group at the lower right (420 to 701).
    groupBox_10->setGeometry(QRect(500, 10, 721, 591));
    groupBox_10->setStyleSheet(QString::fromUtf8(groupTitleSmallStyle));
    groupBox_10->setObjectName(QString::fromUtf8("groupBox_10"));

    // Visitor panel: captions, values (today first), unit words.
    groupBox_11 = new QGroupBox(groupBox_10);
    groupBox_11->setGeometry(QRect(20, 400, 391, 181));
    groupBox_11->setStyleSheet(QString::fromUtf8(panelFontStyle));
    groupBox_11->setObjectName(QString::fromUtf8("groupBox_11"));
    label_19 = new QLabel(groupBox_11);
    // The captions are not created in reading order. Sorted by y they run label_15, label_16,
    // label_17, label_18, label_19, from today down to four days ago.
    label_19->setGeometry(QRect(15, 145, 71, 31));
    label_19->setObjectName(QString::fromUtf8("label_19"));
    label_17 = new QLabel(groupBox_11);
    label_17->setGeometry(QRect(15, 83, 71, 31));
    label_17->setObjectName(QString::fromUtf8("label_17"));
    label_15 = new QLabel(groupBox_11);
    label_15->setGeometry(QRect(15, 30, 51, 21));
    label_15->setObjectName(QString::fromUtf8("label_15"));
    label_18 = new QLabel(groupBox_11);
    label_18->setGeometry(QRect(15, 113, 71, 31));
    label_18->setObjectName(QString::fromUtf8("label_18"));
    label_16 = new QLabel(groupBox_11);
    label_16->setGeometry(QRect(15, 54, 71, 31));
    label_16->setObjectName(QString::fromUtf8("label_16"));
    visitor = new QLabel(groupBox_11);
    // The row without a suffix is today; otherwise the suffix is one more than the days back.
    // visitor_2 stands beside the caption for yesterday and visitor_5 beside the one for four days
    // ago. A count put into the wrong label would still look plausible, so keep to this mapping
    // when filling them.
    visitor->setGeometry(QRect(70, 30, 161, 20));
    visitor->setText(QString());
    // Numbers of different lengths all end at x 231 (70 + 161), ten pixels before the unit word at
    // 241. AlignTrailing is another name for AlignRight, so naming both changes nothing.
    visitor->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    visitor->setObjectName(QString::fromUtf8("visitor"));
    visitor_2 = new QLabel(groupBox_11);
    visitor_2->setGeometry(QRect(70, 61, 161, 20));
    visitor_2->setText(QString());
    visitor_2->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    visitor_2->setObjectName(QString::fromUtf8("visitor_2"));
    visitor_3 = new QLabel(groupBox_11);
    visitor_3->setGeometry(QRect(70, 88, 161, 20));
    visitor_3->setText(QString());
    visitor_3->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    visitor_3->setObjectName(QString::fromUtf8("visitor_3"));
    visitor_4 = new QLabel(groupBox_11);
    visitor_4->setGeometry(QRect(70, 118, 161, 20));
    visitor_4->setText(QString());
    visitor_4->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    visitor_4->setObjectName(QString::fromUtf8("visitor_4"));
    visitor_5 = new QLabel(groupBox_11);
    visitor_5->setGeometry(QRect(70, 150, 161, 20));
    visitor_5->setText(QString());
    visitor_5->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    visitor_5->setObjectName(QString::fromUtf8("visitor_5"));
    myung_5 = new QLabel(groupBox_11);
    // The unit words use the same suffixes as the values: myung belongs to today, myung_5 to the
    // bottom row.
    myung_5->setGeometry(QRect(241, 145, 21, 31));
    myung_5->setObjectName(QString::fromUtf8("myung_5"));
    myung_4 = new QLabel(groupBox_11);
    myung_4->setGeometry(QRect(241, 113, 21, 31));
    myung_4->setObjectName(QString::fromUtf8("myung_4"));
    myung = new QLabel(groupBox_11);
    myung->setGeometry(QRect(241, 24, 21, 31));
    myung->setObjectName(QString::fromUtf8("myung"));
    myung_2 = new QLabel(groupBox_11);
    myung_2->setGeometry(QRect(241, 54, 21, 31));
    myung_2->setObjectName(QString::fromUtf8("myung_2"));
    myung_3 = new QLabel(groupBox_11);
    myung_3->setGeometry(QRect(241, 83, 21, 31));
    myung_3->setObjectName(QString::fromUtf8("myung_3"));

    // Blog panel.
    groupBox_12 = new QGroupBox(groupBox_10);
    // Three rows, 25 pixels apart: blog name at y 30, opening date at 55, number of posts at 80.
    // The bottom row is created first. The name value is 251 pixels wide, the other two 111.
    groupBox_12->setGeometry(QRect(20, 280, 391, 111));
    groupBox_12->setStyleSheet(QString::fromUtf8(panelFontStyle));
    groupBox_12->setObjectName(QString::fromUtf8("groupBox_12"));
    totalPostCntLabel = new QLabel(groupBox_12);
    totalPostCntLabel->setGeometry(QRect(130, 80, 111, 21));
    totalPostCntLabel->setText(QString());
    // Starts at the left, next to its caption, unlike the visitor counts. AlignLeading and
    // AlignLeft are the same flag.
    totalPostCntLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    totalPostCntLabel->setObjectName(QString::fromUtf8("totalPostCntLabel"));
    label_12 = new QLabel(groupBox_12);
    label_12->setGeometry(QRect(10, 80, 111, 21));
    label_12->setObjectName(QString::fromUtf8("label_12"));
    blogNameLabel = new QLabel(groupBox_12);
    blogNameLabel->setGeometry(QRect(130, 30, 251, 21));
    blogNameLabel->setText(QString());
    blogNameLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    blogNameLabel->setObjectName(QString::fromUtf8("blogNameLabel"));
    label_14 = new QLabel(groupBox_12);
    label_14->setGeometry(QRect(10, 30, 101, 21));
    label_14->setObjectName(QString::fromUtf8("label_14"));
    label_21 = new QLabel(groupBox_12);
    label_21->setGeometry(QRect(10, 55, 111, 21));
    label_21->setObjectName(QString::fromUtf8("label_21"));
    blogOpenDate = new QLabel(groupBox_12);
    blogOpenDate->setGeometry(QRect(130, 55, 111, 21));
    blogOpenDate->setText(QString());
    blogOpenDate->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    blogOpenDate->setObjectName(QString::fromUtf8("blogOpenDate"));

    // Post panel: every caption and value sits alone in a host widget whose
    // layout sizes it to the host. All captions come before the first value.
    groupBox_13 = new QGroupBox(groupBox_10);
    groupBox_13->setGeometry(QRect(20, 30, 681, 241));
    groupBox_13->setStyleSheet(QString::fromUtf8(panelFontStyle));
    groupBox_13->setObjectName(QString::fromUtf8("groupBox_13"));
    verticalLayoutWidget_6 = new QWidget(groupBox_13);
    // First of seven rows in a pitch of 30 pixels, each 27 high: counting from 0, row n starts at
    // y 30 + 30 * n. The last one starts at 210 and ends at 237, just inside the 241 pixels of the
    // group, so an eighth row would need a taller group.
    verticalLayoutWidget_6->setGeometry(QRect(10, 30, 131, 27));
    verticalLayoutWidget_6->setObjectName(QString::fromUtf8("verticalLayoutWidget_6"));
    verticalLayout_7 = new QVBoxLayout(verticalLayoutWidget_6);
    // Without margins the label gets the full 27 pixels of its host; the default margins of the
    // style would cut into that small height.
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    verticalLayout_7->setObjectName(QString::fromUtf8("verticalLayout_7"));
    label_6 = new QLabel(verticalLayoutWidget_6);
    label_6->setObjectName(QString::fromUtf8("label_6"));
    verticalLayout_7->addWidget(label_6);
    verticalLayoutWidget_7 = new QWidget(groupBox_13);
    verticalLayoutWidget_7->setGeometry(QRect(10, 60, 131, 27));
    verticalLayoutWidget_7->setObjectName(QString::fromUtf8("verticalLayoutWidget_7"));
    verticalLayout_8 = new QVBoxLayout(verticalLayoutWidget_7);
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    verticalLayout_8->setObjectName(QString::fromUtf8("verticalLayout_8"));
    label_7 = new QLabel(verticalLayoutWidget_7);
    label_7->setObjectName(QString::fromUtf8("label_7"));
    verticalLayout_8->addWidget(label_7);
    verticalLayoutWidget_8 = new QWidget(groupBox_13);
    verticalLayoutWidget_8->setGeometry(QRect(10, 90, 131, 27));
    verticalLayoutWidget_8->setObjectName(QString::fromUtf8("verticalLayoutWidget_8"));
    verticalLayout_10 = new QVBoxLayout(verticalLayoutWidget_8);
    verticalLayout_10->setContentsMargins(0, 0, 0, 0);
    verticalLayout_10->setObjectName(QString::fromUtf8("verticalLayout_10"));
    label_8 = new QLabel(verticalLayoutWidget_8);
    label_8->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    label_8->setObjectName(QString::fromUtf8("label_8"));
    verticalLayout_10->addWidget(label_8);
    verticalLayoutWidget_9 = new QWidget(groupBox_13);
    // This caption also says that blanks are not counted, so its host is 171 pixels wide where the
    // rows above have 131. It ends at x 181, which is why the value host of this row starts at 190
    // instead of 170.
    verticalLayoutWidget_9->setGeometry(QRect(10, 120, 171, 27));
    verticalLayoutWidget_9->setObjectName(QString::fromUtf8("verticalLayoutWidget_9"));
    verticalLayout_11 = new QVBoxLayout(verticalLayoutWidget_9);
    verticalLayout_11->setContentsMargins(0, 0, 0, 0);
    verticalLayout_11->setObjectName(QString::fromUtf8("verticalLayout_11"));
    label_9 = new QLabel(verticalLayoutWidget_9);
    label_9->setObjectName(QString::fromUtf8("label_9"));
    verticalLayout_11->addWidget(label_9);
    verticalLayoutWidget_10 = new QWidget(groupBox_13);
    // The last three captions are short: their hosts are 91 pixels wide and end at x 101, and
    // their values start at 130.
    verticalLayoutWidget_10->setGeometry(QRect(10, 150, 91, 27));
    verticalLayoutWidget_10->setObjectName(QString::fromUtf8("verticalLayoutWidget_10"));
    verticalLayout_12 = new QVBoxLayout(verticalLayoutWidget_10);
    verticalLayout_12->setContentsMargins(0, 0, 0, 0);
    verticalLayout_12->setObjectName(QString::fromUtf8("verticalLayout_12"));
    label_10 = new QLabel(verticalLayoutWidget_10);
    label_10->setObjectName(QString::fromUtf8("label_10"));
    verticalLayout_12->addWidget(label_10);
    verticalLayoutWidget_11 = new QWidget(groupBox_13);
    verticalLayoutWidget_11->setGeometry(QRect(10, 180, 91, 27));
    verticalLayoutWidget_11->setObjectName(QString::fromUtf8("verticalLayoutWidget_11"));
    verticalLayout_13 = new QVBoxLayout(verticalLayoutWidget_11);
    verticalLayout_13->setContentsMargins(0, 0, 0, 0);
    verticalLayout_13->setObjectName(QString::fromUtf8("verticalLayout_13"));
    label_11 = new QLabel(verticalLayoutWidget_11);
    label_11->setObjectName(QString::fromUtf8("label_11"));
    verticalLayout_13->addWidget(label_11);
    verticalLayoutWidget_12 = new QWidget(groupBox_13);
    verticalLayoutWidget_12->setGeometry(QRect(10, 210, 91, 27));
    verticalLayoutWidget_12->setObjectName(QString::fromUtf8("verticalLayoutWidget_12"));
    verticalLayout_14 = new QVBoxLayout(verticalLayoutWidget_12);
    verticalLayout_14->setContentsMargins(0, 0, 0, 0);
    verticalLayout_14->setObjectName(QString::fromUtf8("verticalLayout_14"));
    label_20 = new QLabel(verticalLayoutWidget_12);
    label_20->setObjectName(QString::fromUtf8("label_20"));
    verticalLayout_14->addWidget(label_20);
    verticalLayoutWidget_13 = new QWidget(groupBox_13);
    // The first three value hosts run from x 170 to 671 for an address, a title and a date. Word
    // wrap is not turned on here, so a longer text is cut off at the edge of the host.
    verticalLayoutWidget_13->setGeometry(QRect(170, 30, 501, 27));
    verticalLayoutWidget_13->setObjectName(QString::fromUtf8("verticalLayoutWidget_13"));
    verticalLayout_15 = new QVBoxLayout(verticalLayoutWidget_13);
    verticalLayout_15->setContentsMargins(0, 0, 0, 0);
    verticalLayout_15->setObjectName(QString::fromUtf8("verticalLayout_15"));
    blogURLeLabel = new QLabel(verticalLayoutWidget_13);
    // Starts blank, and retranslateUi does not write to it. The same holds for the other value
    // labels of this board, so setting the captions again does not wipe results on display.
    blogURLeLabel->setText(QString());
    blogURLeLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    blogURLeLabel->setObjectName(QString::fromUtf8("blogURLeLabel"));
    verticalLayout_15->addWidget(blogURLeLabel);
    verticalLayoutWidget_14 = new QWidget(groupBox_13);
    verticalLayoutWidget_14->setGeometry(QRect(170, 60, 501, 27));
    verticalLayoutWidget_14->setObjectName(QString::fromUtf8("verticalLayoutWidget_14"));
    verticalLayout_16 = new QVBoxLayout(verticalLayoutWidget_14);
    verticalLayout_16->setContentsMargins(0, 0, 0, 0);
    verticalLayout_16->setObjectName(QString::fromUtf8("verticalLayout_16"));
    postTitleLabel = new QLabel(verticalLayoutWidget_14);
    postTitleLabel->setText(QString());
    postTitleLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    postTitleLabel->setObjectName(QString::fromUtf8("postTitleLabel"));
    verticalLayout_16->addWidget(postTitleLabel);
    verticalLayoutWidget_15 = new QWidget(groupBox_13);
    verticalLayoutWidget_15->setGeometry(QRect(170, 90, 501, 27));
    verticalLayoutWidget_15->setObjectName(QString::fromUtf8("verticalLayoutWidget_15"));
    verticalLayout_17 = new QVBoxLayout(verticalLayoutWidget_15);
    verticalLayout_17->setContentsMargins(0, 0, 0, 0);
    verticalLayout_17->setObjectName(QString::fromUtf8("verticalLayout_17"));
    updatedDateLabel = new QLabel(verticalLayoutWidget_15);
    updatedDateLabel->setText(QString());
    updatedDateLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    updatedDateLabel->setObjectName(QString::fromUtf8("updatedDateLabel"));
    verticalLayout_17->addWidget(updatedDateLabel);
    verticalLayoutWidget_16 = new QWidget(groupBox_13);
    verticalLayoutWidget_16->setGeometry(QRect(190, 120, 271, 27));
    verticalLayoutWidget_16->setObjectName(QString::fromUtf8("verticalLayoutWidget_16"));
    verticalLayout_18 = new QVBoxLayout(verticalLayoutWidget_16);
    verticalLayout_18->setContentsMargins(0, 0, 0, 0);
    verticalLayout_18->setObjectName(QString::fromUtf8("verticalLayout_18"));
    LetterCntLabel = new QLabel(verticalLayoutWidget_16);
    LetterCntLabel->setText(QString());
    LetterCntLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    LetterCntLabel->setObjectName(QString::fromUtf8("LetterCntLabel"));
    verticalLayout_18->addWidget(LetterCntLabel);
    verticalLayoutWidget_17 = new QWidget(groupBox_13);
    verticalLayoutWidget_17->setGeometry(QRect(130, 150, 151, 27));
    verticalLayoutWidget_17->setObjectName(QString::fromUtf8("verticalLayoutWidget_17"));
    verticalLayout_19 = new QVBoxLayout(verticalLayoutWidget_17);
    verticalLayout_19->setContentsMargins(0, 0, 0, 0);
    verticalLayout_19->setObjectName(QString::fromUtf8("verticalLayout_19"));
    imageCntLabel = new QLabel(verticalLayoutWidget_17);
    imageCntLabel->setText(QString());
    imageCntLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    imageCntLabel->setObjectName(QString::fromUtf8("imageCntLabel"));
    verticalLayout_19->addWidget(imageCntLabel);
    verticalLayoutWidget_18 = new QWidget(groupBox_13);
    verticalLayoutWidget_18->setGeometry(QRect(130, 180, 151, 27));
    verticalLayoutWidget_18->setObjectName(QString::fromUtf8("verticalLayoutWidget_18"));
    verticalLayout_20 = new QVBoxLayout(verticalLayoutWidget_18);
    verticalLayout_20->setContentsMargins(0, 0, 0, 0);
    verticalLayout_20->setObjectName(QString::fromUtf8("verticalLayout_20"));
    movieCntLabel = new QLabel(verticalLayoutWidget_18);
    movieCntLabel->setText(QString());
    movieCntLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    movieCntLabel->setObjectName(QString::fromUtf8("movieCntLabel"));
    verticalLayout_20->addWidget(movieCntLabel);
    verticalLayoutWidget_19 = new QWidget(groupBox_13);
    verticalLayoutWidget_19->setGeometry(QRect(130, 210, 151, 27));
    verticalLayoutWidget_19->setObjectName(QString::fromUtf8("verticalLayoutWidget_19"));
    verticalLayout_21 = new QVBoxLayout(verticalLayoutWidget_19);
    verticalLayout_21->setContentsMargins(0, 0, 0, 0);
    verticalLayout_21->setObjectName(QString::fromUtf8("verticalLayout_21"));
    queteCntLabel = new QLabel(verticalLayoutWidget_19);
    queteCntLabel->setText(QString());
    queteCntLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    queteCntLabel->setObjectName(QString::fromUtf8("queteCntLabel"));
    verticalLayout_21->addWidget(queteCntLabel);

    // Noun group, the board's last child.
    groupBox_14 = new QGroupBox(groupBox_10);
    // Spans the height of the blog and visitor panels together: it starts at y 280 with the first
    // and ends at 581 (280 + 301) with the second (400 + 181).
    groupBox_14->setGeometry(QRect(420, 280, 281, 301));
    groupBox_14->setStyleSheet(QString::fromUtf8(panelFontStyle));
    groupBox_14->setObjectName(QString::fromUtf8("groupBox_14"));
    usedNounatPost_textBrowser = new QTextBrowser(groupBox_14);
    usedNounatPost_textBrowser->setGeometry(QRect(10, 30, 261, 261));
    usedNounatPost_textBrowser->setStyleSheet(QString::fromUtf8(nounViewStyle));
    usedNounatPost_textBrowser->setObjectName(QString::fromUtf8("usedNounatPost_textBrowser"));

    // Note column: thirteen labels stacked by the layout; three are blank lines.
    verticalLayoutWidget_5 = new QWidget(tab_3);
    // The order of the addWidget calls, not the label numbers, decides the order on screen: two
    // lines, a blank, three lines, a blank, two lines, a blank, three lines. A further line has to
    // be added at its place here and given a text in retranslateUi.
    verticalLayoutWidget_5->setGeometry(QRect(20, 270, 461, 331));
    verticalLayoutWidget_5->setObjectName(QString::fromUtf8("verticalLayoutWidget_5"));
    verticalLayout_6 = new QVBoxLayout(verticalLayoutWidget_5);
    verticalLayout_6->setSizeConstraint(QLayout::SetDefaultConstraint);
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    verticalLayout_6->setObjectName(QString::fromUtf8("verticalLayout_6"));
    label_29 = new QLabel(verticalLayoutWidget_5);
    label_29->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_29->setObjectName(QString::fromUtf8("label_29"));
    verticalLayout_6->addWidget(label_29);
    label_33 = new QLabel(verticalLayoutWidget_5);
    label_33->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_33->setObjectName(QString::fromUtf8("label_33"));
    verticalLayout_6->addWidget(label_33);
    label_37 = new QLabel(verticalLayoutWidget_5);
    // One of the blank lines between the paragraphs: it has no text and no sheet, and
    // retranslateUi does not mention it. label_34 and label_32 are made the same way.
    label_37->setText(QString());
    label_37->setObjectName(QString::fromUtf8("label_37"));
    verticalLayout_6->addWidget(label_37);
    label_38 = new QLabel(verticalLayoutWidget_5);
    label_38->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_38->setObjectName(QString::fromUtf8("label_38"));
    verticalLayout_6->addWidget(label_38);
    label_36 = new QLabel(verticalLayoutWidget_5);
    label_36->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_36->setObjectName(QString::fromUtf8("label_36"));
    verticalLayout_6->addWidget(label_36);
    label_31 = new QLabel(verticalLayoutWidget_5);
    label_31->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_31->setObjectName(QString::fromUtf8("label_31"));
    verticalLayout_6->addWidget(label_31);
    label_34 = new QLabel(verticalLayoutWidget_5);
    label_34->setText(QString());
    label_34->setObjectName(QString::fromUtf8("label_34"));
    verticalLayout_6->addWidget(label_34);
    label_35 = new QLabel(verticalLayoutWidget_5);
    label_35->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_35->setObjectName(QString::fromUtf8("label_35"));
    verticalLayout_6->addWidget(label_35);
    label_30 = new QLabel(verticalLayoutWidget_5);
    label_30->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_30->setObjectName(QString::fromUtf8("label_30"));
    verticalLayout_6->addWidget(label_30);
    label_32 = new QLabel(verticalLayoutWidget_5);
    label_32->setText(QString());
    label_32->setObjectName(QString::fromUtf8("label_32"));
    verticalLayout_6->addWidget(label_32);
    label_22 = new QLabel(verticalLayoutWidget_5);
    label_22->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_22->setObjectName(QString::fromUtf8("label_22"));
    verticalLayout_6->addWidget(label_22);
    label_27 = new QLabel(verticalLayoutWidget_5);
    label_27->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_27->setObjectName(QString::fromUtf8("label_27"));
    verticalLayout_6->addWidget(label_27);
    label_26 = new QLabel(verticalLayoutWidget_5);
    label_26->setStyleSheet(QString::fromUtf8(noteColumnStyle));
    label_26->setObjectName(QString::fromUtf8("label_26"));
    verticalLayout_6->addWidget(label_26);
    tabWidget->addTab(tab_3, QString());

    // ---- Page 3: keyword competition ----
    tab_5 = new QWidget();
    tab_5->setObjectName(QString::fromUtf8("tab_5"));
    kwd_analysis_lineedit = new ClickableLineEdit(tab_5);
    kwd_analysis_lineedit->setGeometry(QRect(20, 20, 381, 28));
    kwd_analysis_lineedit->setStyleSheet(QString::fromUtf8(inputStyle));
    // This field starts empty. retranslateUi gives it no prompt, unlike the clickable fields on
    // the two pages before.
    kwd_analysis_lineedit->setText(QString());
    kwd_analysis_lineedit->setObjectName(QString::fromUtf8("kwd_analysis_lineedit"));
    kwd_analysis_BTN = new QPushButton(tab_5);
    kwd_analysis_BTN->setGeometry(QRect(420, 20, 111, 31));
    kwd_analysis_BTN->setStyleSheet(QString::fromUtf8(actionButtonStyle));
    kwd_analysis_BTN->setObjectName(QString::fromUtf8("kwd_analysis_BTN"));
    kwd_analysis_MOBILE_tableWidget = new QTableWidget(tab_5);
    // The left column ends at x 591 (20 + 571). The group and the status line beside it start at
    // 620 and end at 1211, which is also where the wide table at the bottom ends (20 + 1191).
    kwd_analysis_MOBILE_tableWidget->setGeometry(QRect(20, 70, 571, 331));
    kwd_analysis_MOBILE_tableWidget->setStyleSheet(QString::fromUtf8(dataViewStyle));
    kwd_analysis_MOBILE_tableWidget->setObjectName(QString::fromUtf8("kwd_analysis_MOBILE_tableWidget"));
    // Column headings are not set here either; they have to come from the code that fills the
    // table, after it has set a column count.
    kwd_analysis_MOBILE_tableWidget->setColumnCount(0);
    kwd_analysis_MOBILE_tableWidget->setRowCount(0);
    groupBox_16 = new QGroupBox(tab_5);
    groupBox_16->setGeometry(QRect(620, 65, 591, 391));
    groupBox_16->setStyleSheet(QString::fromUtf8(statusTextStyle));
    groupBox_16->setObjectName(QString::fromUtf8("groupBox_16"));
    label_39 = new QLabel(groupBox_16);
    // The captions are created out of order. Sorted by y they are label_41 (40, keyword), label
    // (80, PC searches), label_13 (120, mobile searches), label_24 (160, total), label_28 (200,
    // documents) and label_39 (240, ratio). Each value label has the y of its caption, so moving a
    // row means changing two rectangles.
    label_39->setGeometry(QRect(20, 240, 161, 31));
    label_39->setObjectName(QString::fromUtf8("label_39"));
    label_13 = new QLabel(groupBox_16);
    label_13->setGeometry(QRect(20, 120, 161, 31));
    label_13->setObjectName(QString::fromUtf8("label_13"));
    label_24 = new QLabel(groupBox_16);
    label_24->setGeometry(QRect(20, 160, 161, 31));
    label_24->setObjectName(QString::fromUtf8("label_24"));
    label = new QLabel(groupBox_16);
    label->setGeometry(QRect(20, 80, 161, 31));
    label->setObjectName(QString::fromUtf8("label"));
    label_28 = new QLabel(groupBox_16);
    label_28->setGeometry(QRect(20, 200, 161, 31));
    label_28->setObjectName(QString::fromUtf8("label_28"));
    PC_hits_label = new QLabel(groupBox_16);
    PC_hits_label->setGeometry(QRect(210, 80, 261, 31));
    PC_hits_label->setText(QString());
    // The values end together at x 471 (210 + 261), so figures of different lengths can be
    // compared digit by digit.
    PC_hits_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    PC_hits_label->setObjectName(QString::fromUtf8("PC_hits_label"));
    mobile_hits_label = new QLabel(groupBox_16);
    mobile_hits_label->setGeometry(QRect(210, 120, 261, 31));
    mobile_hits_label->setText(QString());
    mobile_hits_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    mobile_hits_label->setObjectName(QString::fromUtf8("mobile_hits_label"));
    total_hits_label = new QLabel(groupBox_16);
    total_hits_label->setGeometry(QRect(210, 160, 261, 31));
    total_hits_label->setText(QString());
    total_hits_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    total_hits_label->setObjectName(QString::fromUtf8("total_hits_label"));
    docuCnt_label = new QLabel(groupBox_16);
    docuCnt_label->setGeometry(QRect(210, 200, 261, 31));
    docuCnt_label->setText(QString());
    docuCnt_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    docuCnt_label->setObjectName(QString::fromUtf8("docuCnt_label"));
    ratio_label = new QLabel(groupBox_16);
    ratio_label->setGeometry(QRect(210, 240, 261, 31));
    ratio_label->setText(QString());
    ratio_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    ratio_label->setObjectName(QString::fromUtf8("ratio_label"));
    search_kwd_label = new QLabel(groupBox_16);
    search_kwd_label->setGeometry(QRect(210, 40, 261, 31));
    search_kwd_label->setText(QString());
    search_kwd_label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    search_kwd_label->setObjectName(QString::fromUtf8("search_kwd_label"));
    label_41 = new QLabel(groupBox_16);
    label_41->setGeometry(QRect(20, 40, 161, 31));
    label_41->setObjectName(QString::fromUtf8("label_41"));
    postTypeRank_tablewidget = new QTableWidget(tab_5);
    postTypeRank_tablewidget->setGeometry(QRect(20, 490, 1191, 71));
    postTypeRank_tablewidget->setStyleSheet(QString::fromUtf8(dataViewStyle));
    postTypeRank_tablewidget->setObjectName(QString::fromUtf8("postTypeRank_tablewidget"));
    postTypeRank_tablewidget->setColumnCount(0);
    postTypeRank_tablewidget->setRowCount(0);
    label_40 = new QLabel(tab_5);
    // Tells what the table above it covers: the table ends at y 401 (70 + 331), and this label
    // starts nine pixels lower.
    label_40->setGeometry(QRect(20, 410, 571, 41));
    label_40->setStyleSheet(QString::fromUtf8(statusTextStyle));
    label_40->setObjectName(QString::fromUtf8("label_40"));
    kwd_analysis_status = new QLabel(tab_5);
    // Level with the search button at the top of the page. It starts blank and is left out of
    // retranslateUi, so other code alone decides what it says.
    kwd_analysis_status->setGeometry(QRect(620, 22, 591, 30));
    kwd_analysis_status->setStyleSheet(QString::fromUtf8(statusTextStyle));
    kwd_analysis_status->setText(QString());
    kwd_analysis_status->setObjectName(QString::fromUtf8("kwd_analysis_status"));
    tabWidget->addTab(tab_5, QString());

    // ---- Page 4: contact links ----
    tab_4 = new QWidget();
    tab_4->setObjectName(QString::fromUtf8("tab_4"));
    verticalLayoutWidget_20 = new QWidget(tab_4);
    // This page is built as two columns, not as rows. Both hosts start at y 70, are 251 pixels
    // high and hold three widgets, so the first caption belongs to the first button, and so on.
    // Nothing but the order of the addWidget calls makes these pairs, so keep the two lists in
    // step.
    verticalLayoutWidget_20->setGeometry(QRect(20, 70, 731, 251));
    verticalLayoutWidget_20->setObjectName(QString::fromUtf8("verticalLayoutWidget_20"));
    verticalLayout_22 = new QVBoxLayout(verticalLayoutWidget_20);
    verticalLayout_22->setContentsMargins(0, 0, 0, 0);
    verticalLayout_22->setObjectName(QString::fromUtf8("verticalLayout_22"));
    label_47 = new QLabel(verticalLayoutWidget_20);
    label_47->setStyleSheet(QString::fromUtf8(contactCaptionStyle));
    label_47->setObjectName(QString::fromUtf8("label_47"));
    verticalLayout_22->addWidget(label_47);
    label_25 = new QLabel(verticalLayoutWidget_20);
    label_25->setStyleSheet(QString::fromUtf8(contactCaptionStyle));
    label_25->setObjectName(QString::fromUtf8("label_25"));
    verticalLayout_22->addWidget(label_25);
    label_49 = new QLabel(verticalLayoutWidget_20);
    label_49->setStyleSheet(QString::fromUtf8(contactCaptionStyle));
    label_49->setObjectName(QString::fromUtf8("label_49"));
    verticalLayout_22->addWidget(label_49);
    verticalLayoutWidget_21 = new QWidget(tab_4);
    verticalLayoutWidget_21->setGeometry(QRect(790, 70, 241, 251));
    verticalLayoutWidget_21->setObjectName(QString::fromUtf8("verticalLayoutWidget_21"));
    verticalLayout_23 = new QVBoxLayout(verticalLayoutWidget_21);
    verticalLayout_23->setContentsMargins(0, 0, 0, 0);
    verticalLayout_23->setObjectName(QString::fromUtf8("verticalLayout_23"));
    goP2PTOK_BTN = new QPushButton(verticalLayoutWidget_21);
    // Sets a least height only; a width of 0 means no lower limit, and the layout stretches the
    // button across the 241 pixels of its host.
    goP2PTOK_BTN->setMinimumSize(QSize(0, 50));
    goP2PTOK_BTN->setStyleSheet(QString::fromUtf8(linkButtonStyle));
    goP2PTOK_BTN->setObjectName(QString::fromUtf8("goP2PTOK_BTN"));
    verticalLayout_23->addWidget(goP2PTOK_BTN);
    goDantokBang_BTN = new QPushButton(verticalLayoutWidget_21);
    goDantokBang_BTN->setMinimumSize(QSize(0, 50));
    goDantokBang_BTN->setStyleSheet(QString::fromUtf8(linkButtonStyle));
    goDantokBang_BTN->setObjectName(QString::fromUtf8("goDantokBang_BTN"));
    verticalLayout_23->addWidget(goDantokBang_BTN);
    goHomepage_BTN = new QPushButton(verticalLayoutWidget_21);
    goHomepage_BTN->setMinimumSize(QSize(0, 50));
    goHomepage_BTN->setStyleSheet(QString::fromUtf8(linkButtonStyle));
    goHomepage_BTN->setObjectName(QString::fromUtf8("goHomepage_BTN"));
    verticalLayout_23->addWidget(goHomepage_BTN);
    tabWidget->addTab(tab_4, QString());

    // ---- Frame, continued ----
    verticalLayout_5->addWidget(tabWidget);
    // The window takes ownership here and from now on places the tree in the area between tool bar
    // and status bar.
    MainWindow->setCentralWidget(centralwidget);
    statusbar = new QStatusBar(MainWindow);
    statusbar->setObjectName(QString::fromUtf8("statusbar"));
    MainWindow->setStatusBar(statusbar);
    toolBar = new QToolBar(MainWindow);
    toolBar->setObjectName(QString::fromUtf8("toolBar"));
    // The bar begins empty, as no action is added to it in setupUi.
    MainWindow->addToolBar(Qt::TopToolBarArea, toolBar);

    // Has to follow the last addTab call. For a page not yet added indexOf gives -1, and
    // setTabText with that index sets no title. The function also uses widgets of all five pages,
    // so none may still be missing.
    retranslateUi(MainWindow);

    // Opens the window on the keyword collection page. The slots are connected afterwards, so a
    // slot connected by name does not hear of page changes made while the window is being built.
    tabWidget->setCurrentIndex(0);

    // Looks for slots of the window named on_<object name>_<signal> and connects each to the child
    // with that object name. It finds only children that exist by now, so it stays last. Changing
    // an object name without its slot breaks the connection, and the compiler does not notice.
    QMetaObject::connectSlotsByName(MainWindow);
}

// Writes the texts that belong to the program itself. translate gives back the source text when no
// translation is installed, so the Korean wording is the default. Calling this again later also
// resets fields that change at run time: the two address and keyword prompts, the 15 in
// limit_lineEdit and the no-key text of inputKEYTXTLabel replace whatever stood there.
void Ui_MainWindow::retranslateUi(QMainWindow *MainWindow)
{
    // clang-format off
    MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", windowTitleText));
    groupBox->setTitle(QCoreApplication::translate("MainWindow", "진행상황"));
    groupBox_6->setTitle(QCoreApplication::translate("MainWindow", "입력 키워드"));
    groupBox_15->setTitle(QCoreApplication::translate("MainWindow", "소통창구"));
    groupBox_3->setTitle(QCoreApplication::translate("MainWindow", "KEY / 엑셀 입력"));
    openfileBtn->setText(QCoreApplication::translate("MainWindow", "키워드"));
    keytxtopenfileBtn->setText(QCoreApplication::translate("MainWindow", "KEY"));
    inputKEYTXTLabel->setText(QCoreApplication::translate("MainWindow", noKeyText));
    label_2->setText(QCoreApplication::translate("MainWindow", "키워드 파일을 입력해주세요  [ 엑셀 또는 텍스트 (UTF-8) ]"));
    naverHitsPushButton->setText(QCoreApplication::translate("MainWindow", "키워드수집"));
    // One syllable per line makes the caption run downwards, which suits a button 51 pixels wide
    // and 111 high.
    stopCrawlingBTN->setText(QCoreApplication::translate("MainWindow", "수\n집\n중\n지"));
    // Looking the page up by pointer keeps the title on the right page even if the order of the
    // addTab calls changes.
    tabWidget->setTabText(tabWidget->indexOf(tab), QCoreApplication::translate("MainWindow", "키워드찾기"));
    groupBox_2->setTitle(QCoreApplication::translate("MainWindow", "사용된 단어 총정리"));
    search_lineEdit->setText(QCoreApplication::translate("MainWindow", "키워드를 입력하세요"));
    searchBTN->setText(QCoreApplication::translate("MainWindow", "검색"));
    groupBox_4->setTitle(QCoreApplication::translate("MainWindow", "검색된 블로그 주소"));
    groupBox_5->setTitle(QCoreApplication::translate("MainWindow", "내 글 확인하기"));
    // confirmCaption is shared with postSearchBTN and kwd_analysis_BTN, so changing it changes the
    // buttons on three pages.
    checkPost_BTN->setText(QCoreApplication::translate("MainWindow", confirmCaption));
    groupBox_7->setTitle(QCoreApplication::translate("MainWindow", "사용되지 않은 단어 리스트"));
    groupBox_8->setTitle(QCoreApplication::translate("MainWindow", "중복단어"));
    // This goes through translate like a caption, so a translation that altered it would alter the
    // starting limit as well.
    limit_lineEdit->setText(QCoreApplication::translate("MainWindow", "15"));
    label_3->setText(QCoreApplication::translate("MainWindow", "이상"));
    label_4->setText(QCoreApplication::translate("MainWindow", "개"));
    // setHtml parses the markup, so a translation of this text has to keep the tags intact,
    // including the 9pt spans that set the readable size.
    guide->setHtml(QCoreApplication::translate("MainWindow", guideHtml));
    // The two line breaks give the three lines that the fixed height of label_5 is meant for; the
    // label does not grow with a longer text.
    label_5->setText(QCoreApplication::translate("MainWindow", "※ 검색된 블로그 주소를 더블클릭하시면 N블로그 글 분석탭에 곧바로 연결, 분석됩니다\n※ 포스팅 Helper 는 타블로그에 사용된 단어를 분석합니다. \n단, 이곳에서 나오는 모든 단어가 다이아로직 연관단어는 아닙니다."));
    tabWidget->setTabText(tabWidget->indexOf(tab_2), QCoreApplication::translate("MainWindow", "포스팅 Helper"));
    postSearch_lineedit->setText(QCoreApplication::translate("MainWindow", "포스팅 주소를 입력하세요"));
    postSearchBTN->setText(QCoreApplication::translate("MainWindow", confirmCaption));
    groupBox_9->setTitle(QCoreApplication::translate("MainWindow", "진행상황판"));
    groupBox_10->setTitle(QCoreApplication::translate("MainWindow", "분석판"));
    groupBox_11->setTitle(QCoreApplication::translate("MainWindow", "블로그 방문자수"));
    label_19->setText(QCoreApplication::translate("MainWindow", "4일전"));
    label_17->setText(QCoreApplication::translate("MainWindow", "2일전"));
    label_15->setText(QCoreApplication::translate("MainWindow", "오늘"));
    label_18->setText(QCoreApplication::translate("MainWindow", "3일전"));
    label_16->setText(QCoreApplication::translate("MainWindow", "어제"));
    myung_5->setText(QCoreApplication::translate("MainWindow", "명"));
    myung_4->setText(QCoreApplication::translate("MainWindow", "명"));
    myung->setText(QCoreApplication::translate("MainWindow", "명"));
    myung_2->setText(QCoreApplication::translate("MainWindow", "명"));
    myung_3->setText(QCoreApplication::translate("MainWindow", "명"));
    groupBox_12->setTitle(QCoreApplication::translate("MainWindow", "블로그 분석"));
    label_12->setText(QCoreApplication::translate("MainWindow", "전체글수"));
    label_14->setText(QCoreApplication::translate("MainWindow", "블로그명"));
    label_21->setText(QCoreApplication::translate("MainWindow", "개설일자"));
    groupBox_13->setTitle(QCoreApplication::translate("MainWindow", "포스팅 분석"));
    label_6->setText(QCoreApplication::translate("MainWindow", "블로그 주소"));
    label_7->setText(QCoreApplication::translate("MainWindow", "포스팅 제목"));
    label_8->setText(QCoreApplication::translate("MainWindow", "작성일자"));
    label_9->setText(QCoreApplication::translate("MainWindow", "글자수(공백제외)"));
    label_10->setText(QCoreApplication::translate("MainWindow", "사진수"));
    label_11->setText(QCoreApplication::translate("MainWindow", "동영상"));
    label_20->setText(QCoreApplication::translate("MainWindow", "인용구"));
    groupBox_14->setTitle(QCoreApplication::translate("MainWindow", "사용된 단어 분석"));
    // The sentences of the note column run on from label to label: label_29 into label_33,
    // label_38 into label_36, label_35 into label_30, and label_22 through label_27 into label_26.
    // Each label is translated alone, so a translation has to keep sensible breaks between them.
    label_29->setText(QCoreApplication::translate("MainWindow", "블로그 방문자를 공개하지 않은 곳에서도"));
    label_33->setText(QCoreApplication::translate("MainWindow", "최근 5일치 방문자를 확인할 수 있습니다"));
    label_38->setText(QCoreApplication::translate("MainWindow", "N블로그 글분석은 데이터만 보여드릴뿐"));
    label_36->setText(QCoreApplication::translate("MainWindow", "특별한 로직이나 기준을 제시하지 않습니다."));
    label_31->setText(QCoreApplication::translate("MainWindow", "사용자가 판단하여 적절하게 활용하시기 바랍니다 ^^"));
    label_35->setText(QCoreApplication::translate("MainWindow", "사용된 단어 분석은 '명사' 위주로 단어를 추출하여"));
    label_30->setText(QCoreApplication::translate("MainWindow", "분석되었습니다."));
    label_22->setText(QCoreApplication::translate("MainWindow", "※ 원하시는 추가 기능이 있으시면"));
    label_27->setText(QCoreApplication::translate("MainWindow", "카카오톡으로 문의 주시면"));
    label_26->setText(QCoreApplication::translate("MainWindow", "말씀을 경청하고 기능추가를 검토해보겠습니다!"));
    tabWidget->setTabText(tabWidget->indexOf(tab_3), QCoreApplication::translate("MainWindow", "N블로그 글 분석"));
    kwd_analysis_BTN->setText(QCoreApplication::translate("MainWindow", confirmCaption));
    groupBox_16->setTitle(QCoreApplication::translate("MainWindow", "키워드 분석"));
    label_39->setText(QCoreApplication::translate("MainWindow", "비율"));
    label_13->setText(QCoreApplication::translate("MainWindow", "모바일 검색량"));
    label_24->setText(QCoreApplication::translate("MainWindow", "총조회수"));
    label->setText(QCoreApplication::translate("MainWindow", "PC 검색량"));
    label_28->setText(QCoreApplication::translate("MainWindow", "문서수"));
    label_41->setText(QCoreApplication::translate("MainWindow", "키워드"));
    label_40->setText(QCoreApplication::translate("MainWindow", "모바일 VIEW탭 중 블로그 포스팅만을 분석한 결과입니다"));
    tabWidget->setTabText(tabWidget->indexOf(tab_5), QCoreApplication::translate("MainWindow", "키워드 경쟁력 분석"));
    label_47->setText(QCoreApplication::translate("MainWindow", "루샘이에게 1:1 카톡 문의 보내기"));
    label_25->setText(QCoreApplication::translate("MainWindow", "모루샘의 누리펜 사용자 모임 단톡방! 꼭 참가하세요~!"));
    label_49->setText(QCoreApplication::translate("MainWindow", "모루샘 누리펜 홈페이지"));
    goP2PTOK_BTN->setText(QCoreApplication::translate("MainWindow", "일대일톡 보내기"));
    goDantokBang_BTN->setText(QCoreApplication::translate("MainWindow", "단톡방 참가하기"));
    goHomepage_BTN->setText(QCoreApplication::translate("MainWindow", "홈페이지"));
    tabWidget->setTabText(tabWidget->indexOf(tab_4), QCoreApplication::translate("MainWindow", "기타"));
    // A docked tool bar does not show this title. Qt uses it as the entry for the bar in the
    // window's context menu, where tool bars are shown and hidden.
    toolBar->setWindowTitle(QCoreApplication::translate("MainWindow", "toolBar"));
    // clang-format on
}
