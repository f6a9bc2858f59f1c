#pragma once

#include "keyfile/KeyFileCredentials.h"
#include "keyfile/KeyTexts.h"
#include "net/Settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace keyfile {

// Everything the main window shows and does after a key check, in this order:
// store the two open search credentials (when the file was read), append logLines to the
// progress log, set the key label (when given), write the key file path to the remember file
// (when rememberPath; see rememberKeyFile), and hand back result.
struct KeyCheckOutcome
{
    bool accepted = false;
    // "Error" when there is no key file or it is rejected; a null QString when it passed.
    QString result;
    // The new key label text; no value leaves the label as it is (no key file at all).
    std::optional<QString> label;
    // Progress log lines in order ("Error Code:..." of the document count comes first).
    QStringList logLines;
    // True exactly when accepted: the path is to be remembered.
    bool rememberPath = false;
    // The file's five values when it could be read; client_id and client_secret are kept by
    // the window even when the file is then rejected.
    std::optional<KeyFileCredentials> credentials;
};

// The key check of the key file at keyFilePath: read it, run one related-keyword query
// ("구글") and one document count ("구글") against the addresses and time limits of settings;
// a failure of either rejects the file; then an empty CUSTOMER_ID, AccessLicense or SECRET_KEY
// rejects it. Blocks until both replies are in or have failed. Never throws for a bad file or
// a dead service. Writes no file.
KeyCheckOutcome checkKeyFile(const QString &keyFilePath, const net::Settings &settings);

// Writes path into rememberFile (UTF-8, no byte-order mark, no line end), replacing it
// atomically. False when it cannot be written; the key then stays accepted for this run and
// the window appends kNotRememberedText.
bool rememberKeyFile(const QString &path, const QString &rememberFile = kRememberFileName);

// The key file path to restore at start-up: the first line of rememberFile, trimmed of white
// space; the empty text when rememberFile is absent, not a regular file, unreadable or not UTF-8.
// The window stores it in KEYfile and runs its key check (an empty path makes that a silent no-op).
QString restoredKeyFilePath(const QString &rememberFile = kRememberFileName);

// Asks the user for a key file: QFileDialog::getOpenFileName(parent, kDialogCaption, "",
// kDialogFilter) by default; empty when cancelled. Tests replace the asker.
using OpenPathAsker = std::function<QString(QWidget *parent, const QString &caption, const QString &dir,
                                            const QString &filter)>;
QString askKeyFilePath(QWidget *parent);
// Replaces the process-wide asker (an empty function restores the dialog); returns the previous one.
OpenPathAsker setOpenPathAsker(OpenPathAsker asker);

} // namespace keyfile
