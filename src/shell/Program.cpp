/*
 * Takes the process from the instance check to its exit code. The version reply is fetched and
 * judged before a Qt application exists, and that result alone selects the window. Building the
 * window and running the event loop share one try block, so errors from either reach the same
 * report.
 */
#include "shell/Program.h"

#include "net/HttpClient.h"
#include "shell/Application.h"
#include "shell/ErrorHook.h"
#include "shell/MyWindow.h"
#include "shell/Startup.h"
#include "shell/Updater.h"

#include <memory>

namespace shell {

int runProgram(int &argc, char **argv, const net::Settings &settings, platform::PlatformServices &platform)
{
    const int goProgram = singleInstanceGuard(platform);
    if (goProgram == 0)
        return 0;

    net::globalInit();

    const int update = haveToUpdate(fetchVersionReply(settings));

    installExceptionHook();

    int code = 0;
    try {
        Application app(argc, argv);
        // Declared after app and therefore destroyed before it, as a widget must not outlive the
        // application object.
        std::unique_ptr<QWidget> myApp;
        if (update == 0)
            myApp = std::make_unique<MyWindow>(settings, platform);
        else
            myApp = std::make_unique<Updater>(settings, platform);
        myApp->show();
        code = endAfterEventLoop(app.exec());
    } catch (...) {
        reportCurrentException();
    }
    return code;
}

} // namespace shell
