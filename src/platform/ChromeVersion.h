#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The first dotted number in a browser's or driver's version report:
// "Chromium 156.0.8078.73 built on Debian ..." -> "156.0.8078.73",
// "ChromeDriver 156.0.8078.149 (9f3b...)" -> "156.0.8078.149".
// std::nullopt when the text holds no dotted number.
std::optional<QString> versionFromReport(const QByteArray &report);

// The text before the first "." (the whole text when it holds none).
QString majorVersion(const QString &version);

// Where the driver for a browser major version stands:
// workDir + "/" + major + "/chromedriver" (".exe" on Windows).
QString chromedriverLocation(const QString &workDir, const QString &major);

} // namespace platform
