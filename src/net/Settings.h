#pragma once

#include <QString>
#include <QStringList>

namespace net {

// Every outside address the program talks to, the MeCab dictionary folder,
// the installer's public key and the request time limits. The shipped program
// uses the compiled-in defaults; tests build a Settings pointed at local fakes.
struct Settings
{
    // The maker's services and contact links. Their real addresses are not
    // ours to know, so the defaults sit under a reserved domain that never
    // resolves: the version check then fails fast and start-up goes on.
    QString versionServiceUrl = QStringLiteral("https://version.tessaro.invalid");   // "host"
    QString downloadServiceUrl = QStringLiteral("https://download.tessaro.invalid"); // installer base
    QString chatChannelUrl = QStringLiteral("https://chat.tessaro.invalid/");
    QString usageGuideUrl = QStringLiteral("https://guide.tessaro.invalid/");
    QString groupChatUrl = QStringLiteral("https://groupchat.tessaro.invalid/");
    QString homepageUrl = QStringLiteral("https://www.tessaro.invalid/");
    // Base64 of the raw 32-byte Ed25519 public key the installer's signature is checked against.
    QString installerPublicKey = QStringLiteral("");

    // Naver's services (scheme and host, no closing slash).
    QString searchAdApiUrl = QStringLiteral("https://api.naver.com"); // "API_URL"
    QString openSearchApiUrl = QStringLiteral("https://openapi.naver.com");
    QString autocompleteServiceUrl = QStringLiteral("https://ac.search.naver.com");
    QString keywordSiteUrl = QStringLiteral("https://keyword.tessaro.invalid/");
    // The portal's front page, sent as the Referer of autocomplete requests (never requested).
    QString portalFrontPageUrl = QStringLiteral("https://www.naver.com/");

    // Host names used to build addresses and in substring tests on links.
    QString searchHost = QStringLiteral("search.naver.com"); // the portal's search host
    QString blogHost = QStringLiteral("blog.naver.com");     // the blog service host
    QString blogMobileHost = QStringLiteral("m.blog.naver.com");
    QString portalMobileHost = QStringLiteral("m.naver.com");
    QString postHost = QStringLiteral("post.naver.com");
    QString adRedirectHost = QStringLiteral("adcr.naver.com");
    QString cafeHost = QStringLiteral("cafe.naver.com");
    // The blog service's old personal domains: the domain with its leading "." and a closing "/",
    // tested as a plain substring of a post address.
    QString blogOldDomainSuffix = QStringLiteral(".blog.me/");

    // MeCab dictionary folder (mecab-ko-dic format). Empty means: an installed
    // mecab-ko-dic in its usual places, else the mecab-ko-dic the build fetched,
    // else the dictionary our build compiles (see resolveMecabDictDir).
    QString mecabDictDir;

    // Browser pass: candidate paths of the Chrome/Chromium executable, and
    // where the system chromedriver is found.
    QStringList chromeCandidates = {
        QStringLiteral("/usr/bin/chromium"), QStringLiteral("/usr/bin/chromium-browser"),
        QStringLiteral("/usr/bin/google-chrome"), QStringLiteral("/usr/bin/google-chrome-stable")};
    QString systemChromedriver = QStringLiteral("/usr/bin/chromedriver");

    // Request time limits, in milliseconds. A download (HttpClient::download) has no total
    // limit: it may take as long as it keeps moving, and ends as stalled when fewer than
    // downloadLowSpeedBytesPerSecond arrive for downloadLowSpeedSeconds in a row.
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long downloadLowSpeedBytesPerSecond = 1024;
    long downloadLowSpeedSeconds = 30;

    // Extra trust and routing for tests only; empty in the shipped program.
    // caFile: a PEM bundle trusted instead of the system store.
    // connectTo: libcurl CONNECT_TO entries ("host:port:connect-host:connect-port"),
    // so a realistic host name can reach a local fake while the certificate name is still checked.
    QString caFile;
    QStringList connectTo;
};

} // namespace net
