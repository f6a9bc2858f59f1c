// Qt's standard dialogs speak Korean; the main window's own texts stay as written.
#include "layout/mainUI.h"
#include "shell/Application.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

bool hasHangul(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            return true;
    }
    return false;
}

// Every text the main window's layout shows: window title, group titles, tab titles, labels,
// buttons, line edits, in a fixed order.
QStringList windowTexts(QMainWindow &window)
{
    QStringList texts{window.windowTitle()};
    for (QGroupBox *box : window.findChildren<QGroupBox *>())
        texts << box->objectName() + '=' + box->title();
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->objectName() + '=' + tabs->tabText(i);
    }
    for (QLabel *label : window.findChildren<QLabel *>())
        texts << label->objectName() + '=' + label->text();
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        texts << button->objectName() + '=' + button->text();
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        texts << edit->objectName() + '=' + edit->text();
    return texts;
}

} // namespace

class TestQtKorean : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxOkIsKorean();
    void fileDialogIsKorean();
    void replaceQuestionIsKorean();
    void mainWindowTextsStayAsWritten();

private:
    QTranslator m_translator;
};

void TestQtKorean::initTestCase()
{
    // A locale that is not Korean: the catalogue is taken whatever the system says.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(shell::installQtKoreanTexts(m_translator), "qtbase_ko not found (scripts/setup installs it)");
}

void TestQtKorean::messageBoxOkIsKorean()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("알림"), QStringLiteral("x"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("확인"));
    QMessageBox question(QMessageBox::Question, QStringLiteral("q"), QStringLiteral("x"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        QVERIFY2(hasHangul(question.button(b)->text()), qPrintable(question.button(b)->text()));
}

void TestQtKorean::fileDialogIsKorean()
{
    for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("데이터를 저장할 엑셀 파일을 지정하세요"), QString(),
                           QStringLiteral("Excel files (*.xlsx)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY2(label, name);
            QVERIFY2(hasHangul(label->text()), qPrintable(label->text()));
        }
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        for (QAbstractButton *button : buttons->buttons())
            QVERIFY2(hasHangul(button->text()), qPrintable(button->text()));
    }
}

void TestQtKorean::replaceQuestionIsKorean()
{
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    QVERIFY2(hasHangul(question), qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("%1")));
}

void TestQtKorean::mainWindowTextsStayAsWritten()
{
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    const QStringList translated = windowTexts(window);
    QVERIFY(QCoreApplication::removeTranslator(&m_translator));
    ui.retranslateUi(&window);
    const QStringList source = windowTexts(window);
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
    QCOMPARE(translated, source);
    QCOMPARE(window.windowTitle(), QString::fromUtf8(Ui_MainWindow::windowTitleText));
}

QTEST_MAIN(TestQtKorean)
#include "tst_qtkorean.moc"
