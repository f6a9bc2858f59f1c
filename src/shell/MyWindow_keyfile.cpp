// The key file: choice, key check and the restore at construction.
#include "shell/MyWindow.h"

#include "keyfile/KeyCheck.h"
#include "keyfile/KeyTexts.h"
#include "layout/TextViews.h"

void MyWindow::restoreKEYfile()
{
    KEYfile = keyfile::restoredKeyFilePath();
    checkKEYfile();
}

void MyWindow::openKEYTXTfile()
{
    KEYfile = keyfile::askKeyFilePath(this);
    if (KEYfile.isEmpty()) {
        inputKEYTXTLabel->setText(keyfile::kNoKeyText);
        return;
    }
    inputKEYTXTLabel->setText(keyfile::kCheckingText);
    checkKEYfile();
}

QString MyWindow::checkKEYfile()
{
    const keyfile::KeyCheckOutcome outcome = keyfile::checkKeyFile(KEYfile, m_settings);
    if (outcome.credentials) {
        client_id = outcome.credentials->client_id;
        client_secret = outcome.credentials->client_secret;
    }
    for (const QString &line : outcome.logLines)
        layout::appendPlainLine(keyword_textBrowser, line);
    if (outcome.label)
        inputKEYTXTLabel->setText(*outcome.label);
    // A key that passed stays accepted for this run even when its path cannot be remembered.
    if (outcome.rememberPath && !keyfile::rememberKeyFile(KEYfile))
        keyword_textBrowser->append(keyfile::kNotRememberedText);
    return outcome.result;
}
