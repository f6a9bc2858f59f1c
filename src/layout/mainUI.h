/*
 * Gives the code behind the main window one place to reach its widgets: public pointers grouped by
 * tab page, with a few fixed texts beside them. The pointers start as nullptr and hold widgets
 * only after setupUi has run, so that call has to come before any other use of them. The class
 * declares no destructor: when an object of it goes away no widget is freed, and once the window
 * is destroyed the pointers dangle. The static texts need neither an object nor setupUi.
 */
#pragma once

#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "layout/clickablelineedit.h"

// Widget tree of the main window. setupUi builds every widget and layout once
// and keeps a non-owning pointer to each under its object name; Qt's
// parent-child ownership frees them with the window. retranslateUi sets the
// texts and is called only by setupUi.
class Ui_MainWindow
{
public:
    // Texts that other code looks for or compares against.
    static constexpr char windowTitleText[] = "모루샘의 블로그 필수 프로그램";
    // A comparison holds only when the other side is this exact text, blanks included, so code
    // that shows or tests it should use the constant and not a second copy of the literal.
    static constexpr char noKeyText[] = "Key 파일이 입력되지 않았습니다 입력해주세요";
    // These arrays hold encoded bytes, not characters: in UTF-8 the two syllables here take three
    // bytes each, so sizeof is 7 with the terminator. Convert with QString::fromUtf8 before
    // measuring or comparing; a Latin-1 conversion would give six wrong characters.
    static constexpr char confirmCaption[] = "확인";

    // Frame
    QWidget *centralwidget = nullptr;
    // A layout is not a widget and cannot be shown by itself, hence the pairs of a host widget and
    // a layout in this class. Widgets added to a layout become children of the widget it is
    // installed on.
    QWidget *verticalLayoutWidget_4 = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *tab = nullptr;
    QWidget *tab_2 = nullptr;
    QWidget *tab_3 = nullptr;
    // The number in a name is not the page index. Page 3 is tab_5 and page 4 is tab_4, so code
    // that switches on tabWidget->currentIndex() has to follow the order given here.
    QWidget *tab_5 = nullptr;
    QWidget *tab_4 = nullptr;
    QStatusBar *statusbar = nullptr;
    QToolBar *toolBar = nullptr;

    // Page 0, tab: keyword collection
    QGroupBox *groupBox = nullptr;
    QTextBrowser *keyword_textBrowser = nullptr;
    QGroupBox *groupBox_6 = nullptr;
    QTableWidget *keywordList_tableWidget = nullptr;
    QWidget *verticalLayoutWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *groupBox_15 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *usageTipsBTN = nullptr;
    QPushButton *kakaotalkAskBtn = nullptr;
    QWidget *verticalLayoutWidget_3 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QLineEdit *filepath = nullptr;
    QPushButton *openfileBtn = nullptr;
    QPushButton *keytxtopenfileBtn = nullptr;
    QLabel *inputKEYTXTLabel = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *naverHitsPushButton = nullptr;
    QPushButton *stopCrawlingBTN = nullptr;

    // Page 1, tab_2: posting helper
    QGroupBox *groupBox_2 = nullptr;
    QTableWidget *nounCollect_tableWidget = nullptr;
    // Declared with its own class, as are postSearch_lineedit and kwd_analysis_lineedit, so
    // whatever ClickableLineEdit adds can be reached without a cast. The fields filepath and
    // limit_lineEdit are plain QLineEdit.
    ClickableLineEdit *search_lineEdit = nullptr;
    QPushButton *searchBTN = nullptr;
    QGroupBox *groupBox_4 = nullptr;
    QTableWidget *searchedBlog_tableWidget = nullptr;
    QGroupBox *groupBox_5 = nullptr;
    QPushButton *checkPost_BTN = nullptr;
    QPlainTextEdit *prohibitedAndduplicardNouns = nullptr;
    QPlainTextEdit *posting = nullptr;
    QGroupBox *groupBox_7 = nullptr;
    QPlainTextEdit *notUsedNouns = nullptr;
    QGroupBox *groupBox_8 = nullptr;
    // Holds text, not a number. A reader has to convert it and test the result: QString::toInt on
    // an empty field returns 0 with its ok flag false, and only that flag tells it from a typed 0.
    QLineEdit *limit_lineEdit = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
    QTextBrowser *guide = nullptr;
    QLabel *label_5 = nullptr;

    // Page 2, tab_3: address row, progress group, board, noun group, note column
    ClickableLineEdit *postSearch_lineedit = nullptr;
    QPushButton *postSearchBTN = nullptr;
    QGroupBox *groupBox_9 = nullptr;
    QTextBrowser *textBrowser_2 = nullptr;
    QGroupBox *groupBox_10 = nullptr;
    QGroupBox *groupBox_14 = nullptr;
    QTextBrowser *usedNounatPost_textBrowser = nullptr;
    QWidget *verticalLayoutWidget_5 = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QLabel *label_29 = nullptr;
    QLabel *label_33 = nullptr;
    QLabel *label_37 = nullptr;
    QLabel *label_38 = nullptr;
    QLabel *label_36 = nullptr;
    QLabel *label_31 = nullptr;
    QLabel *label_34 = nullptr;
    QLabel *label_35 = nullptr;
    QLabel *label_30 = nullptr;
    QLabel *label_32 = nullptr;
    QLabel *label_22 = nullptr;
    QLabel *label_27 = nullptr;
    QLabel *label_26 = nullptr;

    // Page 2: visitor panel and blog panel inside the board
    QGroupBox *groupBox_11 = nullptr;
    QLabel *label_19 = nullptr;
    QLabel *label_17 = nullptr;
    QLabel *label_15 = nullptr;
    QLabel *label_18 = nullptr;
    QLabel *label_16 = nullptr;
    // The five visitor labels and five myung labels are separate members, not arrays. The first of
    // each set has no number, so a loop needs an explicit list such as {visitor, visitor_2,
    // visitor_3, visitor_4, visitor_5}; stepping a pointer from one member to the next is
    // undefined.
    QLabel *visitor = nullptr;
    QLabel *visitor_2 = nullptr;
    QLabel *visitor_3 = nullptr;
    QLabel *visitor_4 = nullptr;
    QLabel *visitor_5 = nullptr;
    QLabel *myung_5 = nullptr;
    QLabel *myung_4 = nullptr;
    QLabel *myung = nullptr;
    QLabel *myung_2 = nullptr;
    QLabel *myung_3 = nullptr;
    QGroupBox *groupBox_12 = nullptr;
    QLabel *totalPostCntLabel = nullptr;
    QLabel *label_12 = nullptr;
    QLabel *blogNameLabel = nullptr;
    QLabel *label_14 = nullptr;
    QLabel *label_21 = nullptr;
    QLabel *blogOpenDate = nullptr;

    // Page 2: post panel inside the board, one host and layout per label
    QGroupBox *groupBox_13 = nullptr;
    // The numbers of host and layout drift apart: verticalLayoutWidget_6 stands with
    // verticalLayout_7 and verticalLayoutWidget_7 with verticalLayout_8, but from
    // verticalLayoutWidget_8 on the layout number is two higher, since there is no
    // verticalLayout_9. Follow the triples as declared and do not compute one name from the other.
    QWidget *verticalLayoutWidget_6 = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    QLabel *label_6 = nullptr;
    QWidget *verticalLayoutWidget_7 = nullptr;
    QVBoxLayout *verticalLayout_8 = nullptr;
    QLabel *label_7 = nullptr;
    QWidget *verticalLayoutWidget_8 = nullptr;
    QVBoxLayout *verticalLayout_10 = nullptr;
    QLabel *label_8 = nullptr;
    QWidget *verticalLayoutWidget_9 = nullptr;
    QVBoxLayout *verticalLayout_11 = nullptr;
    QLabel *label_9 = nullptr;
    QWidget *verticalLayoutWidget_10 = nullptr;
    QVBoxLayout *verticalLayout_12 = nullptr;
    QLabel *label_10 = nullptr;
    QWidget *verticalLayoutWidget_11 = nullptr;
    QVBoxLayout *verticalLayout_13 = nullptr;
    QLabel *label_11 = nullptr;
    QWidget *verticalLayoutWidget_12 = nullptr;
    QVBoxLayout *verticalLayout_14 = nullptr;
    QLabel *label_20 = nullptr;
    QWidget *verticalLayoutWidget_13 = nullptr;
    QVBoxLayout *verticalLayout_15 = nullptr;
    QLabel *blogURLeLabel = nullptr;
    QWidget *verticalLayoutWidget_14 = nullptr;
    QVBoxLayout *verticalLayout_16 = nullptr;
    QLabel *postTitleLabel = nullptr;
    QWidget *verticalLayoutWidget_15 = nullptr;
    QVBoxLayout *verticalLayout_17 = nullptr;
    QLabel *updatedDateLabel = nullptr;
    QWidget *verticalLayoutWidget_16 = nullptr;
    QVBoxLayout *verticalLayout_18 = nullptr;
    QLabel *LetterCntLabel = nullptr;
    QWidget *verticalLayoutWidget_17 = nullptr;
    QVBoxLayout *verticalLayout_19 = nullptr;
    QLabel *imageCntLabel = nullptr;
    QWidget *verticalLayoutWidget_18 = nullptr;
    QVBoxLayout *verticalLayout_20 = nullptr;
    QLabel *movieCntLabel = nullptr;
    QWidget *verticalLayoutWidget_19 = nullptr;
    QVBoxLayout *verticalLayout_21 = nullptr;
    QLabel *queteCntLabel = nullptr;

    // Page 3, tab_5: keyword competition
    ClickableLineEdit *kwd_analysis_lineedit = nullptr;
    QPushButton *kwd_analysis_BTN = nullptr;
    QTableWidget *kwd_analysis_MOBILE_tableWidget = nullptr;
    QGroupBox *groupBox_16 = nullptr;
    QLabel *label_39 = nullptr;
    QLabel *label_13 = nullptr;
    QLabel *label_24 = nullptr;
    QLabel *label = nullptr;
    QLabel *label_28 = nullptr;
    QLabel *PC_hits_label = nullptr;
    QLabel *mobile_hits_label = nullptr;
    QLabel *total_hits_label = nullptr;
    QLabel *docuCnt_label = nullptr;
    QLabel *ratio_label = nullptr;
    QLabel *search_kwd_label = nullptr;
    QLabel *label_41 = nullptr;
    QTableWidget *postTypeRank_tablewidget = nullptr;
    QLabel *label_40 = nullptr;
    QLabel *kwd_analysis_status = nullptr;

    // Page 4, tab_4: contact links
    QWidget *verticalLayoutWidget_20 = nullptr;
    QVBoxLayout *verticalLayout_22 = nullptr;
    QLabel *label_47 = nullptr;
    QLabel *label_25 = nullptr;
    QLabel *label_49 = nullptr;
    QWidget *verticalLayoutWidget_21 = nullptr;
    QVBoxLayout *verticalLayout_23 = nullptr;
    QPushButton *goP2PTOK_BTN = nullptr;
    QPushButton *goDantokBang_BTN = nullptr;
    QPushButton *goHomepage_BTN = nullptr;

    void setupUi(QMainWindow *MainWindow);
    // Needs the widgets to exist, as the member pointers are nullptr before setupUi has created
    // them.
    void retranslateUi(QMainWindow *MainWindow);
};
