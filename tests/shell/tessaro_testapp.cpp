// The program as shipped, except that its settings come from its own leading arguments, so
// process-level tests can point it at local fakes:
//   tessaro_testapp [--version-url=URL] [--download-url=URL] [--public-key=BASE64] [--ca-file=PEM]
//                   [--connect-to=HOST:PORT:HOST:PORT]... [--mecab-dict=DIR]
//                   [--connect-timeout-ms=N] [--total-timeout-ms=N] [--link=URL] [--keyword-site-url=URL]
//                   [--collect-into=XLSX] [Qt arguments]
// --collect-into: once the main window is on screen, its "키워드수집" button is pressed and XLSX is
// typed into the save dialog, as a user would (the keyword file and the key file come from the
// working directory's remembered paths). When the dialog does not take the name, the program says
// why on standard error and ends with exit code 3.
#include "net/Settings.h"
#include "platform/PlatformServices.h"
#include "shell/MyWindow.h"
#include "shell/Program.h"
#include "support/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QString g_collectInto;

void failToAnswer(const QString &why)
{
    std::fprintf(stderr, "tessaro_testapp: the save dialog did not take %s: %s\n", qPrintable(g_collectInto),
                 qPrintable(why));
    QCoreApplication::exit(3);
}

void startCollectionWhenShown()
{
    if (g_collectInto.isEmpty())
        return;
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        static bool pressed = false;
        static bool answered = false;
        static QPointer<QFileDialog> dialog;
        if (!pressed) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<MyWindow *>(widget);
                if (window && window->isVisible()) {
                    pressed = true;
                    // Queued: the slot runs the save dialog's loop, which this timer must answer.
                    QMetaObject::invokeMethod(window->naverHitsPushButton, "click", Qt::QueuedConnection);
                }
            }
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!answered) {
            dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return;
            answered = true;
            const QString why = testsupport::answerFileDialog(dialog, g_collectInto);
            if (!why.isEmpty()) {
                poll->stop();
                failToAnswer(why);
            }
            return;
        }
        // Answered: the dialog closes, or it asks or warns in a message box before it would (the
        // file is there already, say).
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            poll->stop();
            failToAnswer(box->text());
        } else if (!dialog || !dialog->isVisible()) {
            poll->stop();
        }
    });
    poll->start();
}
Q_COREAPP_STARTUP_FUNCTION(startCollectionWhenShown)

} // namespace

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
        else if (name == QLatin1String("--collect-into"))
            g_collectInto = value;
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
