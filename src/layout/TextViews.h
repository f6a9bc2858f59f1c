#pragma once

#include <QString>

class QTextEdit;

// Helpers for the text views that every page writes line by line (the progress log, the post
// analysis views): shared by the shell and the feature folders.
namespace layout {

// Appends text as plain text in a paragraph of its own (a line feed starts a further one), never
// read as markup. The view follows its new lines as QTextEdit::append makes it: a view that
// showed its last line goes on showing it, one the user scrolled up stays where it is.
void appendPlainLine(QTextEdit *view, const QString &line);

} // namespace layout
