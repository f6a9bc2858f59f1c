/*
 * Delivers each event inside a try block, so that an exception leaving a handler ends in the error
 * report. The Korean translator is a member, so it stays alive while the application uses it.
 */
#include "shell/Application.h"

#include "shell/ErrorHook.h"

#include <QLibraryInfo>

#include <cstdio>

namespace shell {

bool installQtKoreanTexts(QTranslator &translator)
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!translator.load(QStringLiteral("qtbase_ko"), folder)) {
        std::fprintf(stderr, "Qt's Korean texts (qtbase_ko) not found in %s: standard dialogs stay in English\n",
                     qPrintable(folder));
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    installQtKoreanTexts(m_qtKorean);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Needs no return value: the call ends the process or, before the hook is installed,
        // rethrows.
        reportCurrentException();
    }
}

} // namespace shell
