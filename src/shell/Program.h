#pragma once

namespace net {
struct Settings;
}
namespace platform {
class PlatformServices;
}

namespace shell {

// The life of the process, in this order: single-instance guard, process-wide TLS set-up, version
// check, error report installed, the Qt application, the first window (the main window, or the
// update window when the service names another version), the event loop. Returns the exit code:
// 0 when another instance runs, else the event loop's result. An unhandled error from the
// application's creation on ends the process in the error report with exit code 1.
int runProgram(int &argc, char **argv, const net::Settings &settings, platform::PlatformServices &platform);

} // namespace shell
