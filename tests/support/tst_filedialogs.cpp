// The tests' answer to a file dialog: typed into the name field, it is taken whatever had the
// focus and whatever the field held; a name the dialog refuses cancels the dialog instead of
// leaving it open.
#include "support/FileDialogs.h"

#include <QFile>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void typedNameIsTaken_data();
    void typedNameIsTaken();
    void refusedNameCancels();
};

namespace {

struct Answer
{
    QString why;                    // what answerFileDialog returned
    bool fieldHadFocus = false;     // as the answer began
    QStringList boxes;              // message boxes that came up (and were closed)
};

// Runs the dialog; once it is on screen, `prepare` sets up the focus, then the name is typed.
template <typename Prepare>
Answer runDialog(QFileDialog &dialog, const QString &name, int *result, Prepare prepare)
{
    Answer answer;
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            answer.boxes << box->text();
            box->reject();
            return;
        }
        if (answered || QApplication::activeModalWidget() != &dialog)
            return;
        if (!dialog.isActiveWindow()) { // until it is, no widget in it has the focus
            dialog.activateWindow();
            return;
        }
        answered = true;
        // Without a name field the answer below says so and cancels the dialog.
        if (auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            prepare(field);
            answer.fieldHadFocus = field->hasFocus();
        }
        answer.why = testsupport::answerFileDialog(&dialog, name);
    });
    poll.start();
    *result = dialog.exec();
    return answer;
}

} // namespace

void TestFileDialogs::typedNameIsTaken_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("fieldFocused");
    QTest::addColumn<bool>("fullPath");
    for (const bool save : {false, true}) {
        for (const bool focused : {true, false}) {
            for (const bool fullPath : {true, false}) {
                QTest::addRow("%s, focus on the %s, %s", save ? "save" : "open",
                              focused ? "name field holding a name" : "file list",
                              fullPath ? "full path" : "name in the folder")
                    << save << focused << fullPath;
            }
        }
    }
}

void TestFileDialogs::typedNameIsTaken()
{
    QFETCH(bool, save);
    QFETCH(bool, fieldFocused);
    QFETCH(bool, fullPath);

    QTemporaryDir dir;
    const QString name = QStringLiteral("키워드 목록.txt");
    const QString path = dir.filePath(name);
    QFile other(dir.filePath("other.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    if (!save)
        QVERIFY(QFile::copy(other.fileName(), path));

    QFileDialog dialog(nullptr, QStringLiteral("caption"), dir.path(), QStringLiteral("Text (*.txt)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    int result = -1;
    const Answer answer = runDialog(dialog, fullPath ? path : name, &result, [&](QLineEdit *field) {
        if (fieldFocused) {
            field->setText(QStringLiteral("other.txt"));
            field->setFocus(Qt::OtherFocusReason);
        } else {
            // The file list on show (a list or a tree, as the dialog's view mode has it).
            for (auto *view : dialog.findChildren<QAbstractItemView *>()) {
                if (view->isVisible() &&
                    (view->objectName() == "listView" || view->objectName() == "treeView"))
                    view->setFocus(Qt::OtherFocusReason);
            }
        }
    });
    QCOMPARE(answer.fieldHadFocus, fieldFocused);
    QCOMPARE(answer.why, QString());
    QCOMPARE(answer.boxes, QStringList());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles(), QStringList{path});
}

void TestFileDialogs::refusedNameCancels()
{
    QTemporaryDir dir;
    QFileDialog dialog(nullptr, QStringLiteral("caption"), dir.path());
    dialog.setFileMode(QFileDialog::ExistingFile);
    int result = -1;
    const Answer answer = runDialog(dialog, dir.filePath("missing.txt"), &result, [](QLineEdit *) {});
    QVERIFY2(answer.why.contains("missing.txt"), qPrintable(answer.why));
    QCOMPARE(result, int(QDialog::Rejected));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
