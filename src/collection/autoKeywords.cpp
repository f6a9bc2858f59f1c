/*
 * Gathers autocomplete suggestions for the keywords of a file and writes them, together with those
 * keywords, to a result workbook. collect() carries the run: it loads the targets, asks for
 * suggestions on each expansion, runs a browser pass, removes duplicates and saves. The atomic
 * m_stop is shared with the HTTP request, the browser pass and the save, so a stop can reach a
 * step already under way. A stopped run returns without the closing signals, while one without
 * usable input ends through endEarly().
 */
#include "collection/autoKeywords.h"

#include "collection/Autocomplete.h"
#include "collection/CollectionTexts.h"
#include "collection/KeywordFile.h"
#include "collection/ResultWorkbook.h"
#include "net/HttpClient.h"
#include "text/TextRules.h"
#include "xlsx/XlsxReader.h"
#include "xlsx/XlsxWriter.h"

#include <QDir>

#include <cstdio>

using namespace collection;

autoKeywords::autoKeywords(const QString &filepath, const QString &savefilepath,
                           collection::CollectionEnvironment environment)
    : filepath(filepath), savefilepath(savefilepath), m_env(std::move(environment))
{
}

void autoKeywords::requestStop()
{
    m_stop.store(true);
}

QStringList autoKeywords::get_naver_live_keyword(const QString &keyword)
{
    net::HttpRequest request = autocompleteRequest(m_env.settings, keyword);
    // The request gets a pointer to the stop flag, not a copy, so a stop set during the transfer
    // is visible to it. Exceptions from here are left to collect(), which counts them.
    request.abort = &m_stop;
    const net::HttpReply reply = net::HttpClient(m_env.settings).send(request);
    const QStringList suggestions = parseAutocompleteReply(reply.body);
    for (const QString &s : suggestions)
        emit appendText(s);
    return suggestions;
}

void autoKeywords::run()
{
    if (m_env.guard)
        m_env.guard([this] { collect(); });
    else
        collect();
}

// Releases the button and the busy flag for a run that cannot start collecting; the caller must
// return straight afterwards.
void autoKeywords::endEarly(const QStringList &lines)
{
    for (const QString &line : lines)
        emit appendText(line);
    emit buttonAable();
    emit nowWorking(texts::busyKind, false);
}

// False means endEarly() has already reported the end. True can still come with an empty list,
// which collect() handles.
bool autoKeywords::readTargets(QStringList &targets)
{
    // Case matters here: a path ending in "XLSX" counts as the wrong kind.
    switch (keywordFileKind(filepath, Qt::CaseSensitive)) {
    case KeywordFileKind::Text: {
        const TextKeywordFile file = readTextKeywordFile(filepath);
        if (file.status != TextKeywordFile::Status::Ok) {
            // Unreadable since the start checks read it: the load-failure end.
            endEarly({texts::loadFailed1, texts::loadFailed2});
            return false;
        }
        targets = file.keywords;
        return true;
    }
    case KeywordFileKind::Workbook: {
        QVariantList values;
        try {
            values = columnAValues(xlsx::XlsxReader::readActiveSheet(filepath));
        } catch (const std::exception &e) {
            endEarly(
                {texts::loadFailed1, workbookFailureText(e, texts::loadFailed2)});
            return false;
        }
        for (const QVariant &v : values)
            targets.append(keywordText(v));
        // Only workbooks lose a leading header word, compared after trimming; a text file's first
        // line stays a keyword.
        if (!targets.isEmpty() && text::trimWhiteSpace(targets.first()) == texts::headerWord)
            targets.removeFirst();
        return true;
    }
    case KeywordFileKind::Other:
        break;
    }
    endEarly({texts::wrongKind});
    return false;
}

void autoKeywords::collect()
{
    emit nowWorking(texts::busyKind, true);
    emit buttonDisable();
    emit startMessage(texts::runStart);
    emit appendText(texts::runInit);

    QStringList keywordlist;
    if (!readTargets(keywordlist))
        return;
    if (keywordlist.isEmpty()) {
        endEarly({texts::noTarget});
        return;
    }

    // Three keywords, for instance, mean 3 × 14 = 42 requests, sent one after another.
    const QStringList keywordlist2 = expansions(keywordlist);
    QStringList resultlist;
    int failed = 0;
    for (const QString &expansion : keywordlist2) {
        if (m_stop.load())
            return;
        try {
            resultlist += get_naver_live_keyword(expansion);
        } catch (const std::exception &error) {
            // A failed expansion adds no suggestion; the run goes on, and the log tells how many
            // failed once all were asked.
            if (m_stop.load())
                return;
            ++failed;
            std::fprintf(stderr, "autocomplete failed for one expansion: %s\n", error.what());
        }
    }
    if (m_stop.load())
        return;
    // What the run could not do; told again once the volumes run has cleared the log.
    QStringList failures;
    if (failed > 0) {
        failures << texts::autocompleteFailed(int(keywordlist2.size()), failed);
        emit appendText(failures.last());
    }
    // The original keywords go in after the suggestions. As removeDuplicates() keeps the first
    // form, a suggested "red shoes" wins over an original "redshoes".
    resultlist += keywordlist;

    BrowserPassContext browser;
    browser.settings = m_env.settings;
    browser.platform = m_env.platform;
    browser.workDir = m_env.workDir.isEmpty() ? QDir::currentPath() : m_env.workDir;
    browser.stop = &m_stop;
    browser.log = [this](const QString &line) { emit appendText(line); };
    browser.timings = m_env.browserTimings;
    browser.started = m_env.browserStarted;
    failures += runBrowserPass(browser, keywordlist, resultlist);
    if (m_stop.load())
        return;
    if (!failures.isEmpty())
        emit failureLines(failures);

    emit appendText(texts::finishing);
    const QStringList NEWresultlist = removeDuplicates(resultlist);

    emit appendText(texts::saving);
    const xlsx::Sheet sheet = resultSheet(NEWresultlist);
    // A stop that comes while the workbook is written calls the save off before the workbook
    // reaches its path.
    xlsx::SaveControl control;
    control.stop = &m_stop;
    control.beforeCommit = m_env.beforeResultCommit;
    // Repeats until the workbook is saved or a stop arrives, always with the same sheet.
    for (;;) {
        if (m_stop.load())
            return;
        QString why;
        if (xlsx::XlsxWriter::save(sheet, savefilepath, &why, control))
            break;
        // A save called off by a stop also returns false, so the flag is read before the result is
        // treated as a failure and an alert is raised.
        if (m_stop.load())
            return;
        std::fprintf(stderr, "result workbook not saved: %s\n", qPrintable(why));
        if (m_env.alert)
            m_env.alert(savefilepath + texts::saveAlertSuffix);
        else
            QThread::msleep(1000);
    }
    if (m_stop.load()) {
        // Saved just as the stop came: the run still ends without reporting a result.
        return;
    }

    emit appendText(texts::runDone);
    emit buttonAable();
    // These signals hand the result on in this order, and the busy flag is cleared only after
    // them.
    emit setfilepath();
    emit loadkwd();
    emit naverhit();
    emit nowWorking(texts::busyKind, false);
}
