#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace net {
struct Settings;
}
namespace platform {
class PlatformServices;
}

namespace shell {

// The built-in version of the program.
extern const QString ThisProgram_version;
// The main window's title, which the single-instance guard searches for.
extern const QString mainWindowTitle;

// The companion program's command line: "activator" in the program's own folder, quoted for the
// shell. Looked up there only, never in the working directory or on the search path.
QString companionCommand();

// Single-instance guard. Returns goProgram: 0 when a visible top-level window's title contains the
// main window's title (both upper-cased; the companion program was run and waited for, whatever
// its result), 1 when there is none, the lookup failed or the shell could not be started.
int singleInstanceGuard(platform::PlatformServices &platform, const QString &companion = companionCommand());

// The version service's reply body, whatever its status, after following redirects; std::nullopt
// when no reply came (unreachable, refused, certificate not verified, time limit, a redirect from
// https to http or one too many). One line on stderr then.
std::optional<QByteArray> fetchVersionReply(const net::Settings &settings);

// haveToUpdate for a reply body: 1 when the JSON object's "version" is anything but the exact text
// "1.22.8" (another text, a number, null, ...); 0 when it is that text, and also when there was no
// reply, the body is not a JSON object or has no "version" (start-up then goes on without update).
int haveToUpdate(const std::optional<QByteArray> &body);

} // namespace shell
