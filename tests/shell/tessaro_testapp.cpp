// The program as shipped, except that its settings come from its own leading arguments, so
// process-level tests can point it at local fakes:
//   tessaro_testapp [--version-url=URL] [--download-url=URL] [--public-key=BASE64] [--ca-file=PEM]
//                   [--connect-to=HOST:PORT:HOST:PORT]... [--mecab-dict=DIR]
//                   [--connect-timeout-ms=N] [--total-timeout-ms=N] [--link=URL] [--keyword-site-url=URL] [Qt
//                   arguments]
#include "net/Settings.h"
#include "platform/PlatformServices.h"
#include "shell/Program.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char *argv[])
{
    net::Settings settings;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq > 0 ? arg.left(eq) : arg;
        const QString value = eq > 0 ? arg.mid(eq + 1) : QString();
        if (name == QLatin1String("--version-url"))
            settings.versionServiceUrl = value;
        else if (name == QLatin1String("--download-url"))
            settings.downloadServiceUrl = value;
        else if (name == QLatin1String("--public-key"))
            settings.installerPublicKey = value;
        else if (name == QLatin1String("--ca-file"))
            settings.caFile = value;
        else if (name == QLatin1String("--connect-to"))
            settings.connectTo << value;
        else if (name == QLatin1String("--mecab-dict"))
            settings.mecabDictDir = value;
        else if (name == QLatin1String("--connect-timeout-ms"))
            settings.connectTimeoutMs = value.toLong();
        else if (name == QLatin1String("--total-timeout-ms"))
            settings.totalTimeoutMs = value.toLong();
        else if (name == QLatin1String("--keyword-site-url"))
            settings.keywordSiteUrl = value;
        else if (name == QLatin1String("--link"))
            settings.chatChannelUrl = settings.usageGuideUrl = settings.groupChatUrl = settings.homepageUrl =
                value;
        else
            rest.push_back(argv[i]);
    }
    rest.push_back(nullptr);
    int restCount = int(rest.size()) - 1;

    const std::unique_ptr<platform::PlatformServices> platform = platform::createSystemPlatformServices();
    return shell::runProgram(restCount, rest.data(), settings, *platform);
}
