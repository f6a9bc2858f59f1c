/*
 * Takes the first dotted version out of a program's report, cuts it to its major part, and builds
 * the driver path with that part as folder name.
 */
#include "platform/ChromeVersion.h"

#include <QRegularExpression>

namespace platform {

std::optional<QString> versionFromReport(const QByteArray &report)
{
    // Only digits and dots: the major part ends up as a folder name.
    static const QRegularExpression dotted(QStringLiteral("(?<![0-9.])([0-9]{1,9}(?:\\.[0-9]{1,9})+)"));
    // The lookbehind bars a start inside a longer number: "1234567890.1 156.0" gives "156.0",
    // since ten digits exceed the limit of nine.
    const QRegularExpressionMatch match = dotted.match(QString::fromUtf8(report));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString majorVersion(const QString &version)
{
    const int dot = version.indexOf(QLatin1Char('.'));
    // For "156.0.8078.73" dot is 3, which leaves "156".
    return dot < 0 ? version : version.left(dot);
}

// Only joins text; whether the file exists is not checked.
QString chromedriverLocation(const QString &workDir, const QString &major)
{
#ifdef Q_OS_WIN
    return workDir + QStringLiteral("/") + major + QStringLiteral("/chromedriver.exe");
#else
    return workDir + QStringLiteral("/") + major + QStringLiteral("/chromedriver");
#endif
}

} // namespace platform
