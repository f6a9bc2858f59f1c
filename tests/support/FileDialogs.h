#pragma once

// Answers a shown file dialog as a person does: the file-name field gets the keyboard focus, the
// name is typed into it (replacing what it held), and the dialog's accept button ("Open" or
// "Save") is clicked. QFileDialog::selectFile is no answer to a shown dialog: it leaves the field
// alone while the field has the focus, and accepting the empty name only opens the folder.
// Header-only (Qt Widgets), so that test programs outside the test support library can use it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

namespace testsupport {

// Types `text` into the widget as key presses, one character at a time.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

// Answers the dialog with `name` (a full path or a name in the dialog's folder). The click on the
// accept button is queued: accepting may open a question (replace the file?) whose loop must not
// run inside the caller. Returns an empty string, or what went wrong; the dialog is then cancelled
// (queued too), so that whoever waits on it goes on to report the failure. It serves events while
// it waits for the focus (10 s at most): a caller that polls from a timer marks the dialog as
// answered before the call.
inline QString answerFileDialog(QFileDialog *dialog, const QString &name)
{
    const auto fail = [dialog](const QString &why) {
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        return why;
    };
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!field || !buttons)
        return fail(QStringLiteral("the file dialog has no name field or no buttons (a native dialog?)"));
    // The field takes the keys only with the focus, and the dialog reads the typing differently
    // without it (the names it passes on the way stay selected in the file list, and a selected
    // folder is what the dialog then opens). Focus needs an active window, which comes with the
    // window system's events.
    dialog->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    QElapsedTimer waited;
    waited.start();
    while (!field->hasFocus() && waited.elapsed() < 10000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        dialog->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
    if (!field->hasFocus())
        return fail(QStringLiteral("the file dialog's name field did not get the keyboard focus"));
    // What the field holds is selected and typed over, so that it never stands empty: an empty
    // field brings up the completion list over it.
    field->selectAll();
    typeText(field, name);
    // The completion list the typing brought up is closed with Escape, which leaves the text.
    if (QCompleter *completer = field->completer(); completer && completer->popup()->isVisible()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(completer->popup(), &escape);
    }
    if (field->text() != name)
        return fail(QStringLiteral("the name field holds \"%1\" after typing \"%2\"").arg(field->text(), name));
    const QString typed = QDir::cleanPath(dialog->directory().absoluteFilePath(name));
    const QString taken = QDir::cleanPath(dialog->selectedFiles().value(0));
    if (taken != typed && taken != typed + QLatin1Char('.') + dialog->defaultSuffix())
        return fail(QStringLiteral("the file dialog would take \"%1\" for \"%2\"").arg(taken, name));
    QPushButton *accept = buttons->button(
        dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    if (!accept || !accept->isEnabled())
        return fail(QStringLiteral("the file dialog's accept button is not available for \"%1\"").arg(name));
    QMetaObject::invokeMethod(accept, "click", Qt::QueuedConnection);
    return QString();
}

} // namespace testsupport
