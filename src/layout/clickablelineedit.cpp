#include "layout/clickablelineedit.h"

void ClickableLineEdit::mousePressEvent(QMouseEvent *e)
{
    // Any button, any position, read-only or not: receivers run first, then
    // the base class handles the same event as usual.
    emit clicked();
    QLineEdit::mousePressEvent(e);
}
