#pragma once

#include <QApplication>
#include <QTranslator>

namespace shell {

// Loads Qt's own Korean catalogue (qtbase_ko, from the system's Qt translations) into translator
// and installs it, whatever the system locale: Qt's standard dialogs (file dialogs, message box
// buttons, the replace question) then speak Korean like the program. The program's own texts have
// no entry there and stay as written. Returns false, with a line on standard error, when the
// catalogue is missing; the dialogs then stay in English.
bool installQtKoreanTexts(QTranslator &translator);

// The process's QApplication. It routes an exception that escapes a slot, a timer or an event
// handler run by the event loop to the error report, and gives Qt's standard dialogs their Korean
// texts; it configures nothing else.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtKorean;
};

} // namespace shell
