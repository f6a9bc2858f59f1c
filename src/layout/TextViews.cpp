#include "layout/TextViews.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace layout {

void appendPlainLine(QTextEdit *view, const QString &line)
{
    QScrollBar *bar = view->verticalScrollBar();
    // The test QTextEdit::append makes: a read-only view follows when it shows its end, an
    // editable one when its cursor stands at the end.
    const bool atBottom = view->isReadOnly() ? bar->value() >= bar->maximum() : view->textCursor().atEnd();
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    if (!view->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
    if (atBottom)
        bar->setValue(bar->maximum());
}

} // namespace layout
