/*
 * Decides before any window exists whether the program may start and whether it has to update
 * first. The guard looks for an open main window by title. The version check works in two steps:
 * fetchVersionReply turns a failed request into an empty optional, and haveToUpdate reads that as
 * no update. Failures handled here let the program start.
 */
#include "shell/Startup.h"

#include "layout/mainUI.h"
#include "net/BoundedJson.h"
#include "net/HttpClient.h"
#include "platform/PlatformServices.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

namespace shell {

const QString ThisProgram_version = QStringLiteral("1.22.8");
const QString mainWindowTitle = QString::fromUtf8(Ui_MainWindow::windowTitleText);

QString companionCommand()
{
    // No QCoreApplication exists yet: the program's own path comes from procfs.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString folder = QFileInfo(program).absolutePath();
    // A single quote cannot stand inside a single-quoted shell word, so it is closed, escaped and
    // reopened: /opt/it's becomes '/opt/it'\''s/activator'.
    folder.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + folder + QStringLiteral("/activator'");
}

int singleInstanceGuard(platform::PlatformServices &platform, const QString &companion)
{
    int goProgram = 0;
    try {
        const std::optional<QStringList> titles = platform.visibleTopLevelWindowTitles();
        bool found = false;
        if (titles) {
            const QString searched = mainWindowTitle.toUpper();
            for (const QString &title : *titles) {
                if (title.toUpper().contains(searched)) {
                    found = true;
                    break;
                }
            }
        }
        // Without a title list found stays false, and the && then skips the companion.
        if (!found || !platform.runThroughShellAndWait(companion))
            goProgram = 1;
    } catch (...) {
        goProgram = 1;
    }
    return goProgram;
}

std::optional<QByteArray> fetchVersionReply(const net::Settings &settings)
{
    try {
        net::HttpRequest request;
        request.url = settings.versionServiceUrl.toUtf8() + "/version/quorvel";
        request.redirects = net::RedirectPolicy::Follow; // https never goes on to http
        return net::HttpClient(settings).send(request).body;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "version check: no reply (%s); starting without update\n", error.what());
    }
    return std::nullopt;
}

int haveToUpdate(const std::optional<QByteArray> &body)
{
    if (!body)
        return 0;
    const nlohmann::json reply = net::parseJsonReplyOrDiscarded(*body);
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("version")) {
        std::fprintf(stderr, "version check: the reply names no version; starting without update\n");
        return 0;
    }
    const nlohmann::json &server_version = reply.at("version");
    // The type is tested first because get_ref throws on a value that is not a string. Versions
    // are compared for equality, not order: "1.22.7" and "1.22.9" both give 1.
    if (server_version.is_string() &&
        server_version.get_ref<const std::string &>() == ThisProgram_version.toStdString())
        return 0;
    return 1;
}

} // namespace shell
