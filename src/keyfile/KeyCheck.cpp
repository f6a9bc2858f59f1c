/*
 * Decides whether a chosen key file is usable, and handles choosing that file and remembering it
 * between runs. checkKeyFile reads the file, tries its values on a search-ad query and a document
 * count, and gathers what the caller must show or store in one KeyCheckOutcome, so no window is
 * touched here. Failures after the empty-path test pass through rejected. An accepted path is
 * written by rememberKeyFile and comes back through restoredKeyFilePath. The file dialog sits
 * behind a process-wide function slot shared by askKeyFilePath and setOpenPathAsker.
 */
#include "keyfile/KeyCheck.h"

#include "keyfile/DocumentCount.h"
#include "searchad/API/RelKwdStat/RelKwdStat.h"
#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace keyfile {

namespace {

// Takes the outcome by value so that a partly filled one can be moved in: credentials and earlier
// log lines survive, and line is added after them.
KeyCheckOutcome rejected(KeyCheckOutcome outcome, const QString &line)
{
    outcome.accepted = false;
    outcome.result = kErrorResult;
    outcome.label = kNoKeyText;
    outcome.logLines.append(line);
    outcome.rememberPath = false;
    return outcome;
}

OpenPathAsker &askerSlot()
{
    static OpenPathAsker asker;
    return asker;
}

} // namespace

KeyCheckOutcome checkKeyFile(const QString &keyFilePath, const net::Settings &settings)
{
    KeyCheckOutcome outcome;
    if (keyFilePath.isEmpty()) {
        outcome.result = kErrorResult;
        return outcome;
    }

    const QString keyword = QStringLiteral("구글");
    try {
        const KeyFileCredentials credentials = KeyFileCredentials::read(keyFilePath);
        // Stored before either query runs, so a service failure still hands the credentials back
        // with the rejection.
        outcome.credentials = credentials;

        searchad::RelKwdStat(settings.searchAdApiUrl, credentials.AccessLicense, credentials.SECRET_KEY,
                             credentials.CUSTOMER_ID, settings)
            .get_rel_kwd_stat_list(std::nullopt, std::nullopt, keyword, std::nullopt, std::nullopt,
                                   QStringLiteral("1"));

        const QString total =
            countDocuments(keyword, credentials.client_id, credentials.client_secret, settings,
                           [&outcome](const QString &line) { outcome.logLines.append(line); });
        if (!isWholeNumber(total))
            return rejected(std::move(outcome), kRejectedText);
    } catch (const std::exception &) {
        // The error's text is not shown: the user only learns that the file was rejected.
        return rejected(std::move(outcome), kRejectedText);
    }

    const KeyFileCredentials &c = *outcome.credentials;
    // Tested after the queries: a file with an empty third line whose query fails gets
    // kRejectedText, not kCheckContentText.
    if (c.CUSTOMER_ID.isEmpty() || c.AccessLicense.isEmpty() || c.SECRET_KEY.isEmpty())
        return rejected(std::move(outcome), kCheckContentText);

    outcome.accepted = true;
    outcome.result = QString();
    outcome.label = kLoadedText;
    outcome.logLines.append(kLoadedText);
    outcome.rememberPath = true;
    return outcome;
}

bool rememberKeyFile(const QString &path, const QString &rememberFile)
{
    QSaveFile file(rememberFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = path.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // Discards the partial data, so an earlier remember file stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString restoredKeyFilePath(const QString &rememberFile)
{
    const QFileInfo info(rememberFile);
    if (!info.exists() || !info.isFile())
        return QString();
    QFile file(rememberFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A path is short; a huge file here is not ours, so only its start is looked at.
    const QByteArray bytes = file.read(64 * 1024);
    file.close();
    const std::optional<QString> line = text::firstLineUtf8(bytes);
    if (!line)
        return QString();
    return text::trimWhiteSpace(*line);
}

QString askKeyFilePath(QWidget *parent)
{
    // Calls a copy, so an asker that replaces the slot while it runs does not destroy itself.
    const OpenPathAsker asker = askerSlot();
    if (asker)
        return asker(parent, kDialogCaption, QString(), kDialogFilter);
    return QFileDialog::getOpenFileName(parent, kDialogCaption, QString(), kDialogFilter);
}

OpenPathAsker setOpenPathAsker(OpenPathAsker asker)
{
    OpenPathAsker previous = std::move(askerSlot());
    askerSlot() = std::move(asker);
    return previous;
}

} // namespace keyfile
