#pragma once

#include <QApplication>

namespace shell {

// The process's QApplication. It configures nothing; it only routes an exception that escapes a
// slot, a timer or an event handler run by the event loop to the error report.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace shell
