// The keyword table, the collection start, the hand-over to the volumes run and the stop button.

#include "shell/MyWindow.h"

#include "collection/CollectionTexts.h"
#include "collection/KeywordFile.h"
#include "collection/VolumesWorkerHooks.h"
#include "collection/autoKeywords.h"
#include "layout/TextViews.h"
#include "shell/Alert.h"
#include "shell/ErrorHook.h"
#include "text/TextRules.h"
#include "xlsx/XlsxReader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <utility>

namespace texts = collection::texts;

namespace {

// The same file for the start check: both made absolute against the working directory and
// normalised ("." and ".." resolved), compared with letter case kept.
bool sameFile(const QString &a, const QString &b)
{
    // Both sides go through the same two steps: in /home/u, "lists/../k.xlsx" and "/home/u/k.xlsx"
    // both become "/home/u/k.xlsx" and count as one file.
    const QDir current = QDir::current();
    return QDir::cleanPath(current.absoluteFilePath(a)) == QDir::cleanPath(current.absoluteFilePath(b));
}

QVariantList variantList(const QStringList &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.append(s);
    return out;
}

} // namespace

// Works on whatever path the field shows at the time of the call. It also answers the collection
// worker's loadkwd report, so the table can then show the workbook that setfilepath put into the
// field.
void MyWindow::loadkwdTablewidget()
{
    const collection::KeywordTableLoad load = collection::loadKeywordTable(filepath->text());
    // The three parts of the load are acted on separately: a load without replaceKeywords leaves
    // the earlier list in place, and a message can come with or without new rows.
    if (load.replaceKeywords)
        keywords = load.keywords;
    if (load.fillTable)
        collection::fillKeywordTable(keywordList_tableWidget, load.rows);
    if (!load.message.isEmpty())
        layout::appendPlainLine(keyword_textBrowser, load.message); // may name the file
}

// Starts a collection run. The checks come first and each failing one returns before anything is
// created, so a refused start leaves the log uncleared and no worker behind. What follows the
// start is driven by the worker's reports, up to naverhit, which calls naverHits for the volumes
// run.
void MyWindow::autoKeywords()
{
    const QString path = filepath->text();

    if (KEYfile.isEmpty() || !QFileInfo(KEYfile).isFile()) {
        keyword_textBrowser->append(texts::noKeyFile1);
        keyword_textBrowser->append(texts::keyFileHowTo);
        return;
    }

    // A text file is read anew at each start, so edits made since it was loaded count. For other
    // paths keywords still holds the list loaded before.
    if (path.endsWith(QLatin1String("txt"))) {
        const collection::TextKeywordFile file = collection::readTextKeywordFile(path);
        if (file.status == collection::TextKeywordFile::Status::BadEncoding) {
            keyword_textBrowser->append(texts::encodingMessage);
            return;
        }
        if (file.status == collection::TextKeywordFile::Status::CannotOpen) {
            keyword_textBrowser->append(texts::loadFailed1);
            keyword_textBrowser->append(texts::loadFailed2);
            return;
        }
        keywords = variantList(file.keywords);
    }

    if (keywords.isEmpty()) {
        keyword_textBrowser->append(texts::noKeywordMessage);
        return;
    }
    // Fifteen entries pass, sixteen end the start here.
    if (keywords.size() > 15) {
        keyword_textBrowser->append(texts::limit1);
        keyword_textBrowser->append(texts::limit2);
        return;
    }

    // Replaces keywords with column A as the workbook holds it now. On failure readColumnAKeywords
    // has already written the reason to the log.
    if (path.endsWith(QLatin1String("xlsx")) && !readColumnAKeywords(path))
        return;

    // The save dialog adds ".xlsx" to a name typed without a suffix and asks before replacing.
    QFileDialog dialog(this, texts::saveCaption, QString(), texts::saveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    QString savefilepath;
    if (dialog.exec() == QDialog::Accepted)
        savefilepath = dialog.selectedFiles().value(0);

    // A cancelled dialog leaves savefilepath empty, so cancelling and a blank name end in the same
    // notice.
    if (text::trimWhiteSpace(savefilepath).isEmpty()) {
        QMessageBox::about(this, texts::cancelTitle, texts::cancelText);
        return;
    }
    if (sameFile(path, savefilepath)) {
        QMessageBox::about(this, texts::sameFileTitle, texts::sameFileText);
        return;
    }

    keyword_textBrowser->clear();
    statusBar()->showMessage(texts::runningNotice, 3000);
    // Lines left from an earlier run must not be handed to the volumes run that follows this one.
    m_collectionFailures.clear();

    collection::CollectionEnvironment environment;
    environment.settings = m_settings;
    environment.platform = &m_platform;
    environment.alert = [](const QString &text) { shell::alert(text); };
    environment.guard = [](const std::function<void()> &body) { shell::guardRun(body); };
    auto *worker = new ::autoKeywords(path, savefilepath, std::move(environment));
    work_autokeywords = worker;
    shell::trackWorker(worker);

    // The reports of this run go through a receiver of their own: a forced stop deletes it, and
    // with it every report of the run still waiting to be delivered.
    auto *reports = new QObject(this);
    m_collectionReports = reports;
    // With reports as the context object, the lambdas run in the window's thread although the
    // signals come from the worker's, so they may touch widgets.
    connect(worker, &::autoKeywords::nowWorking, reports,
            [this](const QString &type, bool onoff) { now_working(type, onoff); });
    connect(worker, &::autoKeywords::buttonDisable, reports, [this] { disablebutton(); });
    connect(worker, &::autoKeywords::buttonAable, reports, [this] { ablebutton(); });
    connect(worker, &::autoKeywords::startMessage, reports,
            [this](const QString &message) { startMessage(message); });
    connect(worker, &::autoKeywords::appendText, reports,
            [this](const QString &message) { append_textBrowser(message); });
    // From here on the path field names the result workbook, which naverHits and
    // loadkwdTablewidget read from there. The path is captured by value because this report
    // arrives after autoKeywords has returned.
    connect(worker, &::autoKeywords::setfilepath, reports,
            [this, savefilepath] { filepath->setText(savefilepath); });
    connect(worker, &::autoKeywords::naverhit, reports, [this] { naverHits(); });
    connect(worker, &::autoKeywords::loadkwd, reports, [this] { loadkwdTablewidget(); });
    // Kept until naverHits takes them, so this report has to arrive before naverhit for the lines
    // to reach the volumes run.
    connect(worker, &::autoKeywords::failureLines, reports,
            [this](const QStringList &lines) { m_collectionFailures = lines; });
    // Once the run is over (its reports delivered first, they were queued earlier) both go.
    connect(worker, &QThread::finished, reports, &QObject::deleteLater);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Started last, so that no report can be emitted before its connection exists.
    worker->start();
}

// Second stage: starts the volumes run on the workbook named in the path field. The conditions are
// tested again instead of being taken over from autoKeywords, since the path, the key file and the
// workbook can all have changed while the collection ran.
void MyWindow::naverHits()
{
    // Lines of the collection that handed over, written again at the end of the volumes run,
    // which clears the log; a hand-over that ends at its checks leaves them standing.
    const QStringList collectionFailures = std::exchange(m_collectionFailures, {});
    const QString path = filepath->text();
    if (!path.endsWith(QLatin1String("xlsx"))) {
        keyword_textBrowser->append(texts::handOverNotWorkbook1);
        keyword_textBrowser->append(texts::handOverNotWorkbook2);
        return;
    }
    if (KEYfile.isEmpty() || !QFileInfo(KEYfile).isFile()) {
        keyword_textBrowser->append(texts::handOverNoKey1);
        keyword_textBrowser->append(texts::handOverNoKey2);
        keyword_textBrowser->append(texts::keyFileHowTo);
        return;
    }
    // checkKEYfile also refreshes client_id and client_secret when it finds credentials, and
    // writes its own log lines, so nothing is added here.
    if (checkKEYfile() == QLatin1String("Error"))
        return;
    if (!readColumnAKeywords(path))
        return;
    keyword_textBrowser->clear();

    const collection::VolumesWorkerHooks &hooks = collection::volumesWorkerHooks();
    // An unset create hook and one that returns null are handled alike: no run starts.
    QThread *worker = hooks.create ? hooks.create(path, KEYfile) : nullptr;
    if (!worker) {
        std::fprintf(stderr, "hand-over: no volumes worker available\n");
        return;
    }
    work_naverhits = worker;
    shell::trackWorker(worker);
    // The hook yields a plain QThread, whose type does not declare these signals, so they are
    // connected by name. A signature that does not match is noticed only at run time, as a Qt
    // warning, and the slot is then not called.
    connect(worker, SIGNAL(nowWorking(QString, bool)), this, SLOT(now_working(QString, bool)));
    connect(worker, SIGNAL(buttonDisable()), this, SLOT(disablebutton()));
    connect(worker, SIGNAL(buttonAable()), this, SLOT(ablebutton()));
    connect(worker, SIGNAL(startMessage(QString)), this, SLOT(startMessage(QString)));
    connect(worker, SIGNAL(appendText(QString)), this, SLOT(append_textBrowser(QString)));
    // Stored before the start, and connected after now_working: slots run in connection order, so
    // now_working has handled the end of the run before the lines are appended.
    m_volumesClosingLines = collectionFailures;
    connect(worker, SIGNAL(nowWorking(QString, bool)), this, SLOT(writeVolumesClosingLines(QString, bool)));
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void MyWindow::writeVolumesClosingLines(const QString &type, bool onoff)
{
    // nowWorking reports both start and end; only ("naverhits", false) writes. The exchange below
    // empties the list, so a repeated end report adds nothing.
    if (type != QLatin1String("naverhits") || onoff)
        return;
    for (const QString &line : std::exchange(m_volumesClosingLines, {}))
        layout::appendPlainLine(keyword_textBrowser, line);
}

// Stops whichever stage is running, in two different ways: the collection is cut off from the
// window at once, while the volumes run stays connected and can still report its end. If both
// flags are set, only the collection is stopped.
void MyWindow::stopAutoKeywords()
{
    if (!now_autoKeywords && !now_naverHits) {
        keyword_textBrowser->append(texts::stopNothing);
        return;
    }
    if (now_autoKeywords) {
        // A cooperative stop: nothing the run still reports is acted upon, and the worker
        // aborts its request in flight, quits the browser and ends without saving.
        delete m_collectionReports;
        // The cast gives null when the pointer is null or names another type; the messages and the
        // reset below happen all the same.
        if (auto *worker = qobject_cast<::autoKeywords *>(work_autokeywords.data()))
            worker->requestStop();
        keyword_textBrowser->append(texts::stopForced1);
        keyword_textBrowser->append(texts::stopForced2);
        // With the receiver deleted, the worker's own end reports no longer arrive, so the button
        // and the flag are reset by hand.
        naverHitsPushButton->setEnabled(true);
        now_autoKeywords = false;
        return;
    }
    keyword_textBrowser->append(texts::stopVolumes1);
    keyword_textBrowser->append(texts::stopVolumes2);
    const collection::VolumesWorkerHooks &hooks = collection::volumesWorkerHooks();
    // The stop is only requested. The connections stay, so the closing lines are still written
    // once the worker reports its end.
    if (work_naverhits && hooks.requestStop)
        hooks.requestStop(work_naverhits.data());
    ablebutton();
}

// Fills keywords from column A of the active sheet and returns whether it holds a value. Failures
// are logged here, so callers just return.
bool MyWindow::readColumnAKeywords(const QString &path)
{
    try {
        // If reading throws, the assignment does not take place and the earlier keywords remain.
        // With an empty column A they have already been replaced when false is returned.
        keywords = collection::columnARows(xlsx::XlsxReader::readActiveSheet(path));
    } catch (const std::exception &e) {
        keyword_textBrowser->append(collection::workbookFailureText(e, texts::workbookMessage));
        return false;
    }
    if (!collection::anyValue(keywords)) {
        keyword_textBrowser->append(texts::columnAEmpty1);
        keyword_textBrowser->append(texts::columnAEmpty2);
        keywordList_tableWidget->clear();
        return false;
    }
    return true;
}
