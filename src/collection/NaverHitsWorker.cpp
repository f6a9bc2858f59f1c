/*
 * Fills a keyword workbook with search volumes and document counts, row by row on a worker thread,
 * and saves it over the file it was read from. run() drives the work: it reads the key file, loads
 * the active sheet, asks searchViews() and the document count for each row, derives the ratio with
 * documentRatio(), then centres and saves. Its exits all emit buttonAable and clear the busy flag,
 * whether the run completes, is stopped or cannot load its input. Sleeping, alerts and folder
 * opening go through a VolumesEnvironment held by the worker, and the process-wide default one is
 * guarded by a mutex.
 */
#include "collection/NaverHitsWorker.h"

#include "collection/CollectionTexts.h"
#include "collection/KeywordFile.h"
#include "collection/SearchViews.h"
#include "collection/VolumesWorkerHooks.h"
#include "keyfile/DocumentCount.h"
#include "keyfile/KeyFileCredentials.h"
#include "platform/PlatformServices.h"
#include "xlsx/Sheet.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace collection {

namespace {

// The same tag goes out with the true and the false nowWorking signal, so a receiver can pair
// them.
const QString kWorkType = QStringLiteral("naverhits");
const QString kStartText = QStringLiteral("조회수 수집을 시작합니다.");
const QString kInitText = QStringLiteral("초기화 중입니다.... 잠시만 기다려주세요.");
const QString kNoKeyFileText =
    QStringLiteral("Key 파일이 없으므로 조회수를 수집할 수 없습니다 작업을 중단합니다");
const QString kSavedText = QStringLiteral("작업이 완료되었습니다. 엑셀 파일을 확인하세요");
// Joined directly to the file path in save(), hence the leading space.
const QString kFileOpenText = QStringLiteral(" 파일이 열려있습니다");
const QString kCloseFileText = QStringLiteral("파일을 닫고 확인 버튼을 눌러주세요");
const QString kStoppedText = QStringLiteral("수집중지 - 중지가 완료되었습니다");
const QString kStoppedSavedText = QStringLiteral("수집중지 - 수집했던 내용까지는 정상 저장되었습니다");
const QString kUnknown = QStringLiteral("알수없음");
const QString kInfinite = QStringLiteral("INF.");

// The shorter pause precedes every attempt and the longer one follows every failed attempt; save()
// also uses the longer one when there is no alert box.
constexpr int kWaitBeforeAttemptMs = 1000;
constexpr int kWaitAfterFailureMs = 3000;
constexpr int kAttempts = 5;

// Columns of the result workbook.
constexpr int kKeyword = 1, kPc = 2, kMobile = 3, kSum = 4, kDocuments = 5, kRatio = 6;
constexpr int kLastWidthColumn = 9; // B to I get the narrow width

// A function-local static is built on first use, so these accessors also work when called during
// static initialisation.
QMutex &defaultMutex()
{
    static QMutex mutex;
    return mutex;
}

VolumesEnvironment &defaultEnvironment()
{
    static VolumesEnvironment environment;
    return environment;
}

// The keyword of a row as the sheet stores it (a number keeps its stored digits).
QString keywordOf(const xlsx::Sheet &sheet, int row)
{
    const xlsx::Cell *cell = sheet.cell(row, kKeyword);
    return cell ? cell->storedText() : QString();
}

} // namespace

void setDefaultVolumesEnvironment(VolumesEnvironment environment)
{
    QMutexLocker lock(&defaultMutex());
    defaultEnvironment() = std::move(environment);
}

VolumesEnvironment defaultVolumesEnvironment()
{
    // The copy is made while the lock is held, so the caller can go on using it after another
    // thread replaces the default.
    QMutexLocker lock(&defaultMutex());
    return defaultEnvironment();
}

void installVolumesWorker(VolumesEnvironment environment)
{
    VolumesWorkerHooks hooks;
    // The environment is captured by value: each worker made later gets a copy of what was passed
    // at installation, and the default environment is not consulted.
    hooks.create = [environment](const QString &filename, const QString &keyFile) -> QThread * {
        return new ::naverHits(filename, keyFile, environment);
    };
    hooks.requestStop = [](QThread *worker) {
        // The cast gives null for a thread of another class, which is then ignored. The flag is
        // atomic, so it may be set while run() is reading it.
        if (auto *volumes = qobject_cast<::naverHits *>(worker))
            volumes->stopHits = true;
    };
    setVolumesWorkerHooks(std::move(hooks));
}

std::optional<double> documentRatio(const QString &documents, qint64 sum)
{
    // A zero sum has to leave here, before the division below; run() shows the missing value as
    // "INF.".
    if (sum == 0 || !keyfile::isWholeNumber(documents))
        return std::nullopt;
    QString digits = documents.trimmed();
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    bool ok = false;
    // Counts that fit 64 bits are parsed exactly and then converted. For example "12500" with a
    // sum of 4000 gives the quotient 3.125.
    double count = static_cast<double>(digits.toLongLong(&ok));
    if (!ok)
        count = digits.toDouble(&ok); // beyond 64 bits: the nearest double
    if (!ok)
        return std::nullopt;
    const double quotient = count / static_cast<double>(sum);
    // printf rounds the exact binary value to nearest, ties to even; reading the text back gives
    // the double nearest to that three-decimal number.
    char text[400];
    // The largest finite double has 309 digits before the point, so with sign, point, three
    // decimals and terminator the text fits the buffer. Writing and reading back use the same C
    // locale and so agree on the decimal point.
    std::snprintf(text, sizeof text, "%.3f", quotient);
    return std::strtod(text, nullptr);
}

} // namespace collection

using namespace collection;

// The default environment is copied at construction; setting a new default later does not reach
// this worker.
naverHits::naverHits(const QString &filename, const QString &KEYfile)
    : naverHits(filename, KEYfile, collection::defaultVolumesEnvironment())
{
}

naverHits::naverHits(const QString &filename, const QString &KEYfile,
                     collection::VolumesEnvironment environment)
    : QThread(nullptr), filename(filename), KEYfile(KEYfile), m_env(std::move(environment))
{
}

// Blocks the worker for the full time. run() reads stopHits only at the start of an attempt, so a
// stop is noticed once the current attempt and its pauses are over.
void naverHits::pause(int ms)
{
    if (m_env.sleep)
        m_env.sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// The header is centred from A to F, the rows below only from B to F, so keywords in column A keep
// their alignment.
void naverHits::centre(xlsx::Sheet &sheet) const
{
    const int lastRow = sheet.lastRow();
    for (int column = kKeyword; column <= kRatio; ++column)
        sheet.centre(1, column);
    for (int column = kPc; column <= kRatio; ++column) {
        for (int row = 2; row <= lastRow; ++row)
            sheet.centre(row, column);
    }
}

void naverHits::save(const xlsx::Sheet &sheet)
{
    const QString alertText = filename + kFileOpenText + QLatin1Char('\n') + kCloseFileText;
    // The sheet stays in memory between tries, so a file held open elsewhere delays the save
    // without losing collected values. Without an alert box the pause keeps this loop from
    // spinning.
    while (!xlsx::XlsxWriter::save(sheet, filename)) {
        if (m_env.alert) {
            m_env.alert(alertText);
        } else {
            emit appendText(alertText);
            pause(kWaitAfterFailureMs);
        }
    }
    emit appendText(kSavedText);
}

void naverHits::openFolderLater() const
{
    // Folder and function are copied into the posted call, which therefore refers to nothing in
    // this worker and may run after it is gone.
    const QString folder = QFileInfo(filename).absolutePath();
    std::function<void(const QString &)> open = m_env.openFolder;
    if (!open) {
        open = [](const QString &path) {
            // Made on the first call and kept for later ones.
            static const std::unique_ptr<platform::PlatformServices> services =
                platform::createSystemPlatformServices();
            services->openFolder(path);
        };
    }
    // Posted to the application object, which lives in the GUI thread and outlives this worker.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [open, folder] { open(folder); }, Qt::QueuedConnection);
}

void naverHits::run()
{
    // 1. Announce.
    emit nowWorking(kWorkType, true);
    emit buttonDisable();
    emit startMessage(kStartText);
    emit appendText(kInitText);

    // 2. Key file. A file that can no longer be read ends the run like a workbook that cannot be
    // loaded, so the busy flag is cleared and the start button comes back.
    keyfile::KeyFileCredentials key;
    try {
        key = keyfile::KeyFileCredentials::read(KEYfile);
    } catch (const std::exception &) {
        emit appendText(kNoKeyFileText);
        emit buttonAable();
        emit nowWorking(kWorkType, false);
        // Nothing has been loaded or saved yet, so the workbook stays as it was.
        return;
    }
    SearchAdCredentials credentials;
    credentials.CUSTOMER_ID = key.CUSTOMER_ID;
    credentials.AccessLicense = key.AccessLicense;
    credentials.SECRET_KEY = key.SECRET_KEY;
    credentials.API_URL = m_env.settings.searchAdApiUrl;
    client_id = key.client_id;
    client_secret = key.client_secret;

    // 3, 4. Workbook, active sheet.
    xlsx::Sheet sheet;
    try {
        sheet = xlsx::XlsxReader::readActiveSheet(filename);
    } catch (const std::exception &e) {
        emit appendText(texts::loadFailed1);
        emit appendText(workbookFailureText(e, texts::loadFailed2));
        emit buttonAable();
        emit nowWorking(kWorkType, false);
        return;
    }

    // 5. Rows without a keyword go. 6. Row 1 stays as it is.
    sheet.deleteRowsWithoutValue(kKeyword);

    // 7. Widths.
    sheet.setColumnWidth(kKeyword, 20);
    for (int column = kPc; column <= kLastWidthColumn; ++column)
        sheet.setColumnWidth(column, 10);

    const ViewsLog lookupLog = [this](const QString &line) { emit appendText(line); };
    const keyfile::LogFunction countLog = [this](const QString &line) { emit appendText(line); };
    // Used in a normal attempt and once more on its own after the last failed one; a failure
    // leaves it as an exception that both callers catch.
    auto countDocuments = [&](const QString &keyword) {
        return keyfile::countDocuments(keyword, client_id, client_secret, m_env.settings, countLog);
    };

    // 8, 9. Keyword rows.
    const int lastRow = sheet.lastRow();
    // Rows without a keyword were deleted before the last row was taken, and none is removed from
    // here on, so row numbers stay valid throughout.
    for (int row = 2; row <= lastRow; ++row) {
        const QString keyword = keywordOf(sheet, row);
        int tries = 0;
        // Left by a stop, a success or the fifth failure. A keyword that fails throughout costs 5
        // × (1000 + 3000) = 20000 ms in pauses, besides the requests.
        for (;;) {
            // A stop still saves: finished rows keep their results, and rows not reached keep the
            // cells they were loaded with.
            if (stopHits.load()) {
                centre(sheet);
                save(sheet);
                emit nowWorking(kWorkType, false);
                emit appendText(kStoppedText);
                emit appendText(kStoppedSavedText);
                openFolderLater();
                emit buttonAable();
                return;
            }
            ++tries;
            pause(kWaitBeforeAttemptMs);
            try {
                const ViewInfo viewInfo = searchViews(keyword, credentials, m_env.settings, lookupLog);
                // B to D are written before the document count is asked for. If that count fails,
                // the next attempt or the fallback below overwrites them.
                sheet.setNumber(row, kPc, static_cast<double>(viewInfo.pcCount));
                sheet.setNumber(row, kMobile, static_cast<double>(viewInfo.mobileCount));
                sheet.setNumber(row, kSum, static_cast<double>(viewInfo.sum));
                const QString documents = countDocuments(keyword);
                sheet.setText(row, kDocuments, documents);
                const std::optional<double> rate = documentRatio(documents, viewInfo.sum);
                if (rate)
                    sheet.setNumber(row, kRatio, *rate);
                else
                    sheet.setText(row, kRatio, kInfinite);
                break;
            } catch (const std::exception &) {
                pause(kWaitAfterFailureMs);
                if (tries >= kAttempts) {
                    // Volumes and ratio are given up for this row, but the document count gets one
                    // more try, so column E can hold a number beside unknown volumes.
                    sheet.setText(row, kPc, kUnknown);
                    sheet.setText(row, kMobile, kUnknown);
                    sheet.setText(row, kSum, kUnknown);
                    QString documents = kUnknown;
                    // A failure here keeps the unknown text and lets the run go on to the next
                    // row.
                    try {
                        documents = countDocuments(keyword);
                    } catch (const std::exception &) {
                    }
                    sheet.setText(row, kDocuments, documents);
                    sheet.setText(row, kRatio, kUnknown);
                    break;
                }
            }
        }
    }

    // 10 to 12.
    centre(sheet);
    // Also reached when the sheet has no keyword rows, and when a stop comes after the last
    // attempt has begun; both end as a normal completion.
    save(sheet);
    emit buttonAable();
    emit nowWorking(kWorkType, false);
}
