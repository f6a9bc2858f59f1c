#pragma once

#include <QLineEdit>

class QMouseEvent;

// A line edit that reports every mouse press through clicked(), before the
// press reaches the ordinary line-edit handling. What a press does is up to
// whoever connects to clicked().
class ClickableLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};
