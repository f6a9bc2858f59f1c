/*
 * Holds the expected state of the main window as constant data, in two arrays that share object
 * names as their key. A row of objects pairs a small function, which fetches the live object from
 * a filled Ui_MainWindow, with the facts that object must show. A row of texts names an object,
 * the kind of setter and the string. Parent and layout fields point to earlier rows by name, apart
 * from MainWindow, which has no row of its own. The fetching functions read the members when
 * called, so setupUi must have run on that Ui_MainWindow first.
 */
#pragma once

// The main window's widget tree as it must come out of Ui_MainWindow::setupUi:
// every object in creation order with its class, parent, geometry or place in
// a layout and its exact style sheet, and every text that retranslateUi sets.
// Written down once here, independently of the layout code.

#include <QMetaObject>
#include <type_traits>

#include "layout/mainUI.h"

namespace expected {

// clang-format off

constexpr char windowStyle[] =
    "background-color: rgb(91, 91, 91);\ncolor: rgb(225, 225, 225);";
// A sheet without a selector also applies to descendants, so this black reaches the content of all
// pages. Widgets that need light text get it from their own sheet or from a group box nearer to
// them.
constexpr char tabWidgetStyle[] =
    "color: rgb(0, 0, 0);";
// Title look of the outer group boxes on the first three pages, except the 10pt ones. It cascades:
// groupBox_7 and groupBox_8 have no sheet and take this font and colour from groupBox_5 around
// them.
constexpr char groupTitleStyle[] =
    "font: 87 11pt \"에스코어 드림 9 Black\";\ncolor: rgb(245, 245, 245);";
// For tables, the keyword browser and the filepath field. It names its own font because the group
// boxes around most of these widgets would otherwise pass down their heavy title font.
constexpr char dataViewStyle[] =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 10pt \"굴림\";";
// Differs from groupTitleStyle only in size, 10pt instead of 11pt. On groupBox_10 it also supplies
// the text colour for the panels nested inside, whose own sheet sets just a font.
constexpr char groupTitleSmallStyle[] =
    "font: 87 10pt \"에스코어 드림 9 Black\";\ncolor: rgb(245, 245, 245);";
// Used by usageTipsBTN alone. The texts table has no row for that button, so its caption is not
// part of the expected data.
constexpr char guideButtonStyle[] =
    "background-color: rgb(58, 57, 255);\ncolor: rgb(255, 255, 255);\nfont: 87 14pt \"에스코어 드림 9 Black\";";
// Same as guideButtonStyle but for the background, as the two buttons stand side by side in
// horizontalLayout. kakaotalkAskBtn has no row in texts either.
constexpr char askButtonStyle[] =
    "background-color: rgb(254, 40, 50);\ncolor: rgb(255, 255, 255);\nfont: 87 14pt \"에스코어 드림 9 Black\";";
// Sets no text colour, so both file buttons take rgb(245, 245, 245) from groupBox_3. The 9pt size
// overrides the 10pt of that same group box.
constexpr char fileButtonStyle[] =
    "font: 87 9pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);";
// naverHitsPushButton lies directly on the page, where the inherited text colour is the black of
// tabWidget, so white has to be set here.
constexpr char startButtonStyle[] =
    "background-color: rgb(4, 206, 92);\ncolor: rgb(255, 255, 255);\nfont: 87 20pt \"에스코어 드림 9 Black\";";
// With two declarations of one property the later wins, so the button shows grey,
// rgb(156,156,156), and not the green before it. Both stay in the string because the sheet is
// compared as text, down to the missing spaces in the second colour.
constexpr char stopButtonStyle[] =
    "background-color: rgb(4, 206, 92);\nbackground-color: rgb(156,156,156);\ncolor: rgb(255, 255, 255);";
// The colours of dataViewStyle without a font, so the font depends on where the widget sits.
// nounCollect_tableWidget takes the 11pt title font from groupBox_2, while search_lineEdit,
// directly on tab_2, has no ancestor in the table that sets one.
constexpr char inputStyle[] =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);";
// For the buttons beside the search fields. They sit directly on their pages with no group box to
// pass down a light colour, so unlike fileButtonStyle and checkButtonStyle this one sets the text
// colour itself.
constexpr char actionButtonStyle[] =
    "font: 87 11pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);\ncolor: rgb(225, 225, 225);";
// Used by checkPost_BTN, which gets its text colour from groupBox_5 and replaces that box's 11pt
// with 13pt.
constexpr char checkButtonStyle[] =
    "font: 87 13pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(120, 120, 120);";
// Changes only the font, to fit the guide text into a box 111 pixels wide. The text colour still
// comes from groupBox_5.
constexpr char guideTextStyle[] =
    "font: 87 6pt \"에스코어 드림 9 Black\";";
// Changes only the colour: label_5 lies directly on tab_2 and would otherwise be drawn in the
// black of tabWidget.
constexpr char noteStyle[] =
    "color: rgb(245, 245, 245);";
// The colours of dataViewStyle with the heavy font at 8pt. The size must be given here, since
// groupBox_9 around the browser passes down 11pt.
constexpr char progressViewStyle[] =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 87 8pt \"에스코어 드림 9 Black\";";
// For the four panels inside groupBox_10. It raises that box's 10pt to 11pt for the panels and
// their labels, and leaves the colour to be inherited from it.
constexpr char panelFontStyle[] =
    "font: 87 11pt \"에스코어 드림 9 Black\";";
// Differs from progressViewStyle only in size, 9pt instead of 8pt. The two strings are easy to
// confuse, and swapping them changes what is expected of both browsers.
constexpr char nounViewStyle[] =
    "color: rgb(225, 225, 225);\nbackground-color: rgb(49, 49, 49);\nfont: 87 9pt \"에스코어 드림 9 Black\";";
// For the ten labels with text in verticalLayout_6. The other three, label_37, label_34 and
// label_32 at places 3, 7 and 10, have neither a sheet nor a row in texts and act as blank lines
// between the paragraphs.
constexpr char noteColumnStyle[] =
    "color: rgb(255, 255, 255);\nfont: 9pt \"굴림\";";
// Set on groupBox_16 and on two free labels of tab_5. The twelve labels inside groupBox_16 carry
// no sheet and get font and colour from the box, so a change here shows on them too.
constexpr char statusTextStyle[] =
    "font: 11pt \"굴림\";\ncolor: rgb(245, 245, 245);";
// For the captions in verticalLayout_22. That column and the button column verticalLayout_23 start
// at the same y of 70 and have the same height of 251, so caption and button with the same place
// belong together.
constexpr char contactCaptionStyle[] =
    "color: rgb(255, 255, 255);\nfont: 15pt \"굴림\";";
// For the three buttons of verticalLayout_23. They have no group box around them, so the sheet
// gives font, background and text colour in full.
constexpr char linkButtonStyle[] =
    "font: 87 11pt \"에스코어 드림 9 Black\";\nbackground-color: rgb(250, 225, 1);\ncolor: rgb(100, 100, 150);";

// The same family name is spelled out inside each style above that asks for weight 87. Those
// literals do not refer to this constant, so a change of font has to be made in both places.
constexpr char titleFamily[] = "에스코어 드림 9 Black";

// An aggregate whose rows are filled by position: LAYOUT_MEMBER supplies the first three fields
// and the rest is typed by hand. Reordering or inserting fields means changing the macro and the
// rows together, and since several neighbours share the type const char * or int, a swap between
// them would still compile.
struct Object
{
    // The member's own identifier turned into a string, so object name and member name are taken
    // to be equal. Other rows refer to it through parent and layout, and texts refers to it too,
    // so renaming a member also means editing those strings.
    const char *name;
    // A plain function pointer, so that members of different types fit into one table: each lambda
    // returns its QLabel *, QPushButton * and so on converted to QObject *. It captures nothing,
    // which is what allows the conversion to a pointer. Through the const reference the member
    // itself is read-only, but the object it points to is not.
    QObject *(*member)(const Ui_MainWindow &);
    // Derived from the declaration in the header, so it follows a changed member type without an
    // edit here. It may name a base class of className, and for a class without Q_OBJECT the
    // lookup finds the static meta-object of its nearest base that has one.
    const QMetaObject *declared; // class of the member as declared
    // Inheritance does not count: where ClickableLineEdit is listed, a plain QLineEdit is a
    // mismatch. Qt's metaObject()->className() reports a subclass by its own name only if that
    // class has the Q_OBJECT macro.
    const char *className;       // exact class of the object
    // For a widget in a layout this is the widget that owns the layout, not the layout:
    // usageTipsBTN is placed by horizontalLayout but its parent is horizontalLayoutWidget. For a
    // page, QTabWidget moves it into an internal stacked widget when the tab is added, and that
    // stack has no row to refer to.
    const char *parent;          // "" for a page, whose parent is the tab widget's stack
    // Relative to the parent, not to the window. label_39 at 20, 240 inside groupBox_16 at 620, 65
    // therefore lies at 640, 305 on the page tab_5. When w is -1 so is h, and x and y are zero
    // fillers that say nothing about the real position.
    int x, y, w, h;              // w < 0: placed by a layout or by its owner
    // When set, w is negative in the same row. The reverse does not hold: nullptr with a negative
    // w marks layouts, pages, the central widget and the bars, which their owner places, so both
    // fields are needed to tell the three cases apart.
    const char *layout;          // the layout that places it, or nullptr
    // Zero when layout is nullptr. Qt counts layout items from 0, so place n is itemAt(n - 1):
    // label_26 with place 13 is item 12 of verticalLayout_6. Within a layout the places rise with
    // creation order, so inserting a widget shifts the numbers of those after it.
    int place;                   // 1-based place in that layout
    // An empty string means no sheet of its own, not an unstyled look. label_6 has none and
    // neither does its container, so its 11pt font comes from groupBox_13 and its rgb(245, 245,
    // 245) from groupBox_10 one level further out.
    const char *style;           // exact style sheet, "" for none
};

// Expands to three initializers separated by commas, which fill name, member and declared. For tab
// that is "tab", a lambda returning u.tab, and the address of the meta-object of the declared
// class. The pointer has to be stripped first because decltype yields a pointer type, which has no
// static members. Nothing is evaluated inside decltype, so no window is needed to build the table.
// A name that is not a member of Ui_MainWindow stops compilation, so a removed widget cannot leave
// a stale row behind.
#define LAYOUT_MEMBER(n) \
    #n, [](const Ui_MainWindow &u) -> QObject * { return u.n; }, \
        &std::remove_pointer_t<decltype(Ui_MainWindow::n)>::staticMetaObject

// In creation order.
inline const Object objects[] = {
    {LAYOUT_MEMBER(centralwidget), "QWidget", "MainWindow", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_4), "QWidget", "centralwidget", 10, 10, 1238, 643, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_5), "QVBoxLayout", "verticalLayoutWidget_4", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(tabWidget), "QTabWidget", "verticalLayoutWidget_4", 0, 0, -1, -1, "verticalLayout_5", 1, tabWidgetStyle},
    {LAYOUT_MEMBER(tab), "QWidget", "", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(tab_2), "QWidget", "", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(tab_3), "QWidget", "", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(tab_5), "QWidget", "", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(tab_4), "QWidget", "", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(statusbar), "QStatusBar", "MainWindow", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(toolBar), "QToolBar", "MainWindow", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(groupBox), "QGroupBox", "tab", 20, 150, 851, 456, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(keyword_textBrowser), "QTextBrowser", "groupBox", 15, 35, 821, 411, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(groupBox_6), "QGroupBox", "tab", 890, 150, 321, 456, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(keywordList_tableWidget), "QTableWidget", "groupBox_6", 10, 35, 301, 411, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget), "QWidget", "tab", 260, 10, 401, 140, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout), "QVBoxLayout", "verticalLayoutWidget", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(groupBox_15), "QGroupBox", "verticalLayoutWidget", 0, 0, -1, -1, "verticalLayout", 1, groupTitleSmallStyle},
    {LAYOUT_MEMBER(horizontalLayoutWidget), "QWidget", "groupBox_15", 10, 27, 381, 110, nullptr, 0, ""},
    {LAYOUT_MEMBER(horizontalLayout), "QHBoxLayout", "horizontalLayoutWidget", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(usageTipsBTN), "QPushButton", "horizontalLayoutWidget", 0, 0, -1, -1, "horizontalLayout", 1, guideButtonStyle},
    {LAYOUT_MEMBER(kakaotalkAskBtn), "QPushButton", "horizontalLayoutWidget", 0, 0, -1, -1, "horizontalLayout", 2, askButtonStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget_3), "QWidget", "tab", 670, 10, 541, 131, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_3), "QVBoxLayout", "verticalLayoutWidget_3", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(groupBox_3), "QGroupBox", "verticalLayoutWidget_3", 0, 0, -1, -1, "verticalLayout_3", 1, groupTitleSmallStyle},
    {LAYOUT_MEMBER(filepath), "QLineEdit", "groupBox_3", 10, 90, 441, 28, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(openfileBtn), "QPushButton", "groupBox_3", 470, 90, 61, 28, nullptr, 0, fileButtonStyle},
    {LAYOUT_MEMBER(keytxtopenfileBtn), "QPushButton", "groupBox_3", 470, 30, 61, 28, nullptr, 0, fileButtonStyle},
    {LAYOUT_MEMBER(inputKEYTXTLabel), "QLabel", "groupBox_3", 10, 30, 451, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_2), "QLabel", "groupBox_3", 10, 58, 521, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(naverHitsPushButton), "QPushButton", "tab", 20, 25, 171, 111, nullptr, 0, startButtonStyle},
    {LAYOUT_MEMBER(stopCrawlingBTN), "QPushButton", "tab", 200, 26, 51, 111, nullptr, 0, stopButtonStyle},
    {LAYOUT_MEMBER(groupBox_2), "QGroupBox", "tab_2", 20, 351, 531, 251, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(nounCollect_tableWidget), "QTableWidget", "groupBox_2", 10, 30, 501, 211, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(search_lineEdit), "ClickableLineEdit", "tab_2", 20, 25, 231, 28, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(searchBTN), "QPushButton", "tab_2", 270, 25, 61, 31, nullptr, 0, actionButtonStyle},
    {LAYOUT_MEMBER(groupBox_4), "QGroupBox", "tab_2", 20, 70, 531, 271, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(searchedBlog_tableWidget), "QTableWidget", "groupBox_4", 10, 30, 501, 221, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(groupBox_5), "QGroupBox", "tab_2", 570, 70, 641, 531, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(checkPost_BTN), "QPushButton", "groupBox_5", 517, 30, 111, 101, nullptr, 0, checkButtonStyle},
    {LAYOUT_MEMBER(prohibitedAndduplicardNouns), "QPlainTextEdit", "groupBox_5", 10, 140, 501, 161, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(posting), "QPlainTextEdit", "groupBox_5", 10, 30, 501, 101, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(groupBox_7), "QGroupBox", "groupBox_5", 10, 310, 501, 211, nullptr, 0, ""},
    {LAYOUT_MEMBER(notUsedNouns), "QPlainTextEdit", "groupBox_7", 10, 29, 481, 171, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(groupBox_8), "QGroupBox", "groupBox_5", 520, 139, 111, 161, nullptr, 0, ""},
    {LAYOUT_MEMBER(limit_lineEdit), "QLineEdit", "groupBox_8", 10, 40, 51, 31, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(label_3), "QLabel", "groupBox_8", 30, 90, 61, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_4), "QLabel", "groupBox_8", 70, 40, 31, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(guide), "QTextBrowser", "groupBox_5", 520, 320, 111, 201, nullptr, 0, guideTextStyle},
    {LAYOUT_MEMBER(label_5), "QLabel", "tab_2", 400, 0, 811, 71, nullptr, 0, noteStyle},
    {LAYOUT_MEMBER(postSearch_lineedit), "ClickableLineEdit", "tab_3", 20, 20, 381, 28, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(postSearchBTN), "QPushButton", "tab_3", 420, 20, 61, 31, nullptr, 0, actionButtonStyle},
    {LAYOUT_MEMBER(groupBox_9), "QGroupBox", "tab_3", 20, 60, 461, 191, nullptr, 0, groupTitleStyle},
    {LAYOUT_MEMBER(textBrowser_2), "QTextBrowser", "groupBox_9", 10, 27, 441, 151, nullptr, 0, progressViewStyle},
    {LAYOUT_MEMBER(groupBox_10), "QGroupBox", "tab_3", 500, 10, 721, 591, nullptr, 0, groupTitleSmallStyle},
    {LAYOUT_MEMBER(groupBox_11), "QGroupBox", "groupBox_10", 20, 400, 391, 181, nullptr, 0, panelFontStyle},
    {LAYOUT_MEMBER(label_19), "QLabel", "groupBox_11", 15, 145, 71, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_17), "QLabel", "groupBox_11", 15, 83, 71, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_15), "QLabel", "groupBox_11", 15, 30, 51, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_18), "QLabel", "groupBox_11", 15, 113, 71, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_16), "QLabel", "groupBox_11", 15, 54, 71, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(visitor), "QLabel", "groupBox_11", 70, 30, 161, 20, nullptr, 0, ""},
    {LAYOUT_MEMBER(visitor_2), "QLabel", "groupBox_11", 70, 61, 161, 20, nullptr, 0, ""},
    {LAYOUT_MEMBER(visitor_3), "QLabel", "groupBox_11", 70, 88, 161, 20, nullptr, 0, ""},
    {LAYOUT_MEMBER(visitor_4), "QLabel", "groupBox_11", 70, 118, 161, 20, nullptr, 0, ""},
    {LAYOUT_MEMBER(visitor_5), "QLabel", "groupBox_11", 70, 150, 161, 20, nullptr, 0, ""},
    {LAYOUT_MEMBER(myung_5), "QLabel", "groupBox_11", 241, 145, 21, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(myung_4), "QLabel", "groupBox_11", 241, 113, 21, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(myung), "QLabel", "groupBox_11", 241, 24, 21, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(myung_2), "QLabel", "groupBox_11", 241, 54, 21, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(myung_3), "QLabel", "groupBox_11", 241, 83, 21, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(groupBox_12), "QGroupBox", "groupBox_10", 20, 280, 391, 111, nullptr, 0, panelFontStyle},
    {LAYOUT_MEMBER(totalPostCntLabel), "QLabel", "groupBox_12", 130, 80, 111, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_12), "QLabel", "groupBox_12", 10, 80, 111, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(blogNameLabel), "QLabel", "groupBox_12", 130, 30, 251, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_14), "QLabel", "groupBox_12", 10, 30, 101, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_21), "QLabel", "groupBox_12", 10, 55, 111, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(blogOpenDate), "QLabel", "groupBox_12", 130, 55, 111, 21, nullptr, 0, ""},
    {LAYOUT_MEMBER(groupBox_13), "QGroupBox", "groupBox_10", 20, 30, 681, 241, nullptr, 0, panelFontStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget_6), "QWidget", "groupBox_13", 10, 30, 131, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_7), "QVBoxLayout", "verticalLayoutWidget_6", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_6), "QLabel", "verticalLayoutWidget_6", 0, 0, -1, -1, "verticalLayout_7", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_7), "QWidget", "groupBox_13", 10, 60, 131, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_8), "QVBoxLayout", "verticalLayoutWidget_7", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_7), "QLabel", "verticalLayoutWidget_7", 0, 0, -1, -1, "verticalLayout_8", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_8), "QWidget", "groupBox_13", 10, 90, 131, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_10), "QVBoxLayout", "verticalLayoutWidget_8", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_8), "QLabel", "verticalLayoutWidget_8", 0, 0, -1, -1, "verticalLayout_10", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_9), "QWidget", "groupBox_13", 10, 120, 171, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_11), "QVBoxLayout", "verticalLayoutWidget_9", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_9), "QLabel", "verticalLayoutWidget_9", 0, 0, -1, -1, "verticalLayout_11", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_10), "QWidget", "groupBox_13", 10, 150, 91, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_12), "QVBoxLayout", "verticalLayoutWidget_10", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_10), "QLabel", "verticalLayoutWidget_10", 0, 0, -1, -1, "verticalLayout_12", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_11), "QWidget", "groupBox_13", 10, 180, 91, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_13), "QVBoxLayout", "verticalLayoutWidget_11", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_11), "QLabel", "verticalLayoutWidget_11", 0, 0, -1, -1, "verticalLayout_13", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_12), "QWidget", "groupBox_13", 10, 210, 91, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_14), "QVBoxLayout", "verticalLayoutWidget_12", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_20), "QLabel", "verticalLayoutWidget_12", 0, 0, -1, -1, "verticalLayout_14", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_13), "QWidget", "groupBox_13", 170, 30, 501, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_15), "QVBoxLayout", "verticalLayoutWidget_13", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(blogURLeLabel), "QLabel", "verticalLayoutWidget_13", 0, 0, -1, -1, "verticalLayout_15", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_14), "QWidget", "groupBox_13", 170, 60, 501, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_16), "QVBoxLayout", "verticalLayoutWidget_14", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(postTitleLabel), "QLabel", "verticalLayoutWidget_14", 0, 0, -1, -1, "verticalLayout_16", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_15), "QWidget", "groupBox_13", 170, 90, 501, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_17), "QVBoxLayout", "verticalLayoutWidget_15", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(updatedDateLabel), "QLabel", "verticalLayoutWidget_15", 0, 0, -1, -1, "verticalLayout_17", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_16), "QWidget", "groupBox_13", 190, 120, 271, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_18), "QVBoxLayout", "verticalLayoutWidget_16", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(LetterCntLabel), "QLabel", "verticalLayoutWidget_16", 0, 0, -1, -1, "verticalLayout_18", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_17), "QWidget", "groupBox_13", 130, 150, 151, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_19), "QVBoxLayout", "verticalLayoutWidget_17", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(imageCntLabel), "QLabel", "verticalLayoutWidget_17", 0, 0, -1, -1, "verticalLayout_19", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_18), "QWidget", "groupBox_13", 130, 180, 151, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_20), "QVBoxLayout", "verticalLayoutWidget_18", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(movieCntLabel), "QLabel", "verticalLayoutWidget_18", 0, 0, -1, -1, "verticalLayout_20", 1, ""},
    {LAYOUT_MEMBER(verticalLayoutWidget_19), "QWidget", "groupBox_13", 130, 210, 151, 27, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_21), "QVBoxLayout", "verticalLayoutWidget_19", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(queteCntLabel), "QLabel", "verticalLayoutWidget_19", 0, 0, -1, -1, "verticalLayout_21", 1, ""},
    {LAYOUT_MEMBER(groupBox_14), "QGroupBox", "groupBox_10", 420, 280, 281, 301, nullptr, 0, panelFontStyle},
    {LAYOUT_MEMBER(usedNounatPost_textBrowser), "QTextBrowser", "groupBox_14", 10, 30, 261, 261, nullptr, 0, nounViewStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget_5), "QWidget", "tab_3", 20, 270, 461, 331, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_6), "QVBoxLayout", "verticalLayoutWidget_5", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_29), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 1, noteColumnStyle},
    {LAYOUT_MEMBER(label_33), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 2, noteColumnStyle},
    {LAYOUT_MEMBER(label_37), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 3, ""},
    {LAYOUT_MEMBER(label_38), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 4, noteColumnStyle},
    {LAYOUT_MEMBER(label_36), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 5, noteColumnStyle},
    {LAYOUT_MEMBER(label_31), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 6, noteColumnStyle},
    {LAYOUT_MEMBER(label_34), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 7, ""},
    {LAYOUT_MEMBER(label_35), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 8, noteColumnStyle},
    {LAYOUT_MEMBER(label_30), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 9, noteColumnStyle},
    {LAYOUT_MEMBER(label_32), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 10, ""},
    {LAYOUT_MEMBER(label_22), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 11, noteColumnStyle},
    {LAYOUT_MEMBER(label_27), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 12, noteColumnStyle},
    {LAYOUT_MEMBER(label_26), "QLabel", "verticalLayoutWidget_5", 0, 0, -1, -1, "verticalLayout_6", 13, noteColumnStyle},
    {LAYOUT_MEMBER(kwd_analysis_lineedit), "ClickableLineEdit", "tab_5", 20, 20, 381, 28, nullptr, 0, inputStyle},
    {LAYOUT_MEMBER(kwd_analysis_BTN), "QPushButton", "tab_5", 420, 20, 111, 31, nullptr, 0, actionButtonStyle},
    {LAYOUT_MEMBER(kwd_analysis_MOBILE_tableWidget), "QTableWidget", "tab_5", 20, 70, 571, 331, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(groupBox_16), "QGroupBox", "tab_5", 620, 65, 591, 391, nullptr, 0, statusTextStyle},
    {LAYOUT_MEMBER(label_39), "QLabel", "groupBox_16", 20, 240, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_13), "QLabel", "groupBox_16", 20, 120, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_24), "QLabel", "groupBox_16", 20, 160, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label), "QLabel", "groupBox_16", 20, 80, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_28), "QLabel", "groupBox_16", 20, 200, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(PC_hits_label), "QLabel", "groupBox_16", 210, 80, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(mobile_hits_label), "QLabel", "groupBox_16", 210, 120, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(total_hits_label), "QLabel", "groupBox_16", 210, 160, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(docuCnt_label), "QLabel", "groupBox_16", 210, 200, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(ratio_label), "QLabel", "groupBox_16", 210, 240, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(search_kwd_label), "QLabel", "groupBox_16", 210, 40, 261, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_41), "QLabel", "groupBox_16", 20, 40, 161, 31, nullptr, 0, ""},
    {LAYOUT_MEMBER(postTypeRank_tablewidget), "QTableWidget", "tab_5", 20, 490, 1191, 71, nullptr, 0, dataViewStyle},
    {LAYOUT_MEMBER(label_40), "QLabel", "tab_5", 20, 410, 571, 41, nullptr, 0, statusTextStyle},
    {LAYOUT_MEMBER(kwd_analysis_status), "QLabel", "tab_5", 620, 22, 591, 30, nullptr, 0, statusTextStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget_20), "QWidget", "tab_4", 20, 70, 731, 251, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_22), "QVBoxLayout", "verticalLayoutWidget_20", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(label_47), "QLabel", "verticalLayoutWidget_20", 0, 0, -1, -1, "verticalLayout_22", 1, contactCaptionStyle},
    {LAYOUT_MEMBER(label_25), "QLabel", "verticalLayoutWidget_20", 0, 0, -1, -1, "verticalLayout_22", 2, contactCaptionStyle},
    {LAYOUT_MEMBER(label_49), "QLabel", "verticalLayoutWidget_20", 0, 0, -1, -1, "verticalLayout_22", 3, contactCaptionStyle},
    {LAYOUT_MEMBER(verticalLayoutWidget_21), "QWidget", "tab_4", 790, 70, 241, 251, nullptr, 0, ""},
    {LAYOUT_MEMBER(verticalLayout_23), "QVBoxLayout", "verticalLayoutWidget_21", 0, 0, -1, -1, nullptr, 0, ""},
    {LAYOUT_MEMBER(goP2PTOK_BTN), "QPushButton", "verticalLayoutWidget_21", 0, 0, -1, -1, "verticalLayout_23", 1, linkButtonStyle},
    {LAYOUT_MEMBER(goDantokBang_BTN), "QPushButton", "verticalLayoutWidget_21", 0, 0, -1, -1, "verticalLayout_23", 2, linkButtonStyle},
    {LAYOUT_MEMBER(goHomepage_BTN), "QPushButton", "verticalLayoutWidget_21", 0, 0, -1, -1, "verticalLayout_23", 3, linkButtonStyle},
};

#undef LAYOUT_MEMBER

// Tells which property of the object holds the string, since Qt spreads captions over several:
// title for group boxes, text for labels, buttons and line edits, windowTitle for the window and
// the tool bar. TabText is stored in the tab widget and not in the page. PlainText occurs only for
// guide, where the markup is left out of the comparison.
enum class Setter { WindowTitle, Title, Text, PlainText, TabText };

// Objects without a row here have no expected text, for example the visitor labels and
// blogNameLabel. A tab title follows the texts of its page's content, so "tab" comes after
// stopCrawlingBTN, and a new row has to go where retranslateUi makes the call.
struct Text
{
    // Matches Object::name except for MainWindow, which is the window passed to setupUi. With
    // TabText the page must first be turned into an index, as QTabWidget::indexOf does, because
    // tabs are addressed by number.
    const char *name; // object name; for a tab title, the page
    // Needed beside the name because the name alone does not say where to read: "tab" is a plain
    // QWidget, and its title can be reached only through tabWidget.
    Setter setter;
    // Line breaks and blanks are part of the value. The caption of stopCrawlingBTN puts one
    // syllable on each of four lines to suit a button 51 pixels wide, and label_5 has a space
    // before its second line break. The Korean characters are stored as narrow bytes, so a QString
    // made from them is right only if the compiler emits UTF-8.
    const char *text;
};

// In the order retranslateUi sets them. The rich text of guide is given as
// its plain text.
inline const Text texts[] = {
    {"MainWindow", Setter::WindowTitle, "모루샘의 블로그 필수 프로그램"},
    {"groupBox", Setter::Title, "진행상황"},
    {"groupBox_6", Setter::Title, "입력 키워드"},
    {"groupBox_15", Setter::Title, "소통창구"},
    {"groupBox_3", Setter::Title, "KEY / 엑셀 입력"},
    {"openfileBtn", Setter::Text, "키워드"},
    {"keytxtopenfileBtn", Setter::Text, "KEY"},
    {"inputKEYTXTLabel", Setter::Text, "Key 파일이 입력되지 않았습니다 입력해주세요"},
    {"label_2", Setter::Text, "키워드 파일을 입력해주세요  [ 엑셀 또는 텍스트 (UTF-8) ]"},
    {"naverHitsPushButton", Setter::Text, "키워드수집"},
    {"stopCrawlingBTN", Setter::Text, "수\n집\n중\n지"},
    {"tab", Setter::TabText, "키워드찾기"},
    {"groupBox_2", Setter::Title, "사용된 단어 총정리"},
    {"search_lineEdit", Setter::Text, "키워드를 입력하세요"},
    {"searchBTN", Setter::Text, "검색"},
    {"groupBox_4", Setter::Title, "검색된 블로그 주소"},
    {"groupBox_5", Setter::Title, "내 글 확인하기"},
    {"checkPost_BTN", Setter::Text, "확인"},
    {"groupBox_7", Setter::Title, "사용되지 않은 단어 리스트"},
    {"groupBox_8", Setter::Title, "중복단어"},
    {"limit_lineEdit", Setter::Text, "15"},
    {"label_3", Setter::Text, "이상"},
    {"label_4", Setter::Text, "개"},
    {"guide", Setter::PlainText, "내 글에서 사용되지 않은 워딩(word) 리스트입니다.\n\n괄호안 숫자는 총정리 단어의 빈도수"},
    {"label_5", Setter::Text, "※ 검색된 블로그 주소를 더블클릭하시면 N블로그 글 분석탭에 곧바로 연결, 분석됩니다\n※ 포스팅 Helper 는 타블로그에 사용된 단어를 분석합니다. \n단, 이곳에서 나오는 모든 단어가 다이아로직 연관단어는 아닙니다."},
    {"tab_2", Setter::TabText, "포스팅 Helper"},
    {"postSearch_lineedit", Setter::Text, "포스팅 주소를 입력하세요"},
    {"postSearchBTN", Setter::Text, "확인"},
    {"groupBox_9", Setter::Title, "진행상황판"},
    {"groupBox_10", Setter::Title, "분석판"},
    {"groupBox_11", Setter::Title, "블로그 방문자수"},
    {"label_19", Setter::Text, "4일전"},
    {"label_17", Setter::Text, "2일전"},
    {"label_15", Setter::Text, "오늘"},
    {"label_18", Setter::Text, "3일전"},
    {"label_16", Setter::Text, "어제"},
    {"myung_5", Setter::Text, "명"},
    {"myung_4", Setter::Text, "명"},
    {"myung", Setter::Text, "명"},
    {"myung_2", Setter::Text, "명"},
    {"myung_3", Setter::Text, "명"},
    {"groupBox_12", Setter::Title, "블로그 분석"},
    {"label_12", Setter::Text, "전체글수"},
    {"label_14", Setter::Text, "블로그명"},
    {"label_21", Setter::Text, "개설일자"},
    {"groupBox_13", Setter::Title, "포스팅 분석"},
    {"label_6", Setter::Text, "블로그 주소"},
    {"label_7", Setter::Text, "포스팅 제목"},
    {"label_8", Setter::Text, "작성일자"},
    {"label_9", Setter::Text, "글자수(공백제외)"},
    {"label_10", Setter::Text, "사진수"},
    {"label_11", Setter::Text, "동영상"},
    {"label_20", Setter::Text, "인용구"},
    {"groupBox_14", Setter::Title, "사용된 단어 분석"},
    {"label_29", Setter::Text, "블로그 방문자를 공개하지 않은 곳에서도"},
    {"label_33", Setter::Text, "최근 5일치 방문자를 확인할 수 있습니다"},
    {"label_38", Setter::Text, "N블로그 글분석은 데이터만 보여드릴뿐"},
    {"label_36", Setter::Text, "특별한 로직이나 기준을 제시하지 않습니다."},
    {"label_31", Setter::Text, "사용자가 판단하여 적절하게 활용하시기 바랍니다 ^^"},
    {"label_35", Setter::Text, "사용된 단어 분석은 '명사' 위주로 단어를 추출하여"},
    {"label_30", Setter::Text, "분석되었습니다."},
    {"label_22", Setter::Text, "※ 원하시는 추가 기능이 있으시면"},
    {"label_27", Setter::Text, "카카오톡으로 문의 주시면"},
    {"label_26", Setter::Text, "말씀을 경청하고 기능추가를 검토해보겠습니다!"},
    {"tab_3", Setter::TabText, "N블로그 글 분석"},
    {"kwd_analysis_BTN", Setter::Text, "확인"},
    {"groupBox_16", Setter::Title, "키워드 분석"},
    {"label_39", Setter::Text, "비율"},
    {"label_13", Setter::Text, "모바일 검색량"},
    {"label_24", Setter::Text, "총조회수"},
    {"label", Setter::Text, "PC 검색량"},
    {"label_28", Setter::Text, "문서수"},
    {"label_41", Setter::Text, "키워드"},
    {"label_40", Setter::Text, "모바일 VIEW탭 중 블로그 포스팅만을 분석한 결과입니다"},
    {"tab_5", Setter::TabText, "키워드 경쟁력 분석"},
    {"label_47", Setter::Text, "루샘이에게 1:1 카톡 문의 보내기"},
    {"label_25", Setter::Text, "모루샘의 누리펜 사용자 모임 단톡방! 꼭 참가하세요~!"},
    {"label_49", Setter::Text, "모루샘 누리펜 홈페이지"},
    {"goP2PTOK_BTN", Setter::Text, "일대일톡 보내기"},
    {"goDantokBang_BTN", Setter::Text, "단톡방 참가하기"},
    {"goHomepage_BTN", Setter::Text, "홈페이지"},
    {"tab_4", Setter::TabText, "기타"},
    {"toolBar", Setter::WindowTitle, "toolBar"},
};
// clang-format on

} // namespace expected
