/*
 * Runs the key file check from end to end against a local fake server that plays both the
 * search-ad and the open search service. A test writes a key file into a temporary folder, sets up
 * Services with the values it should receive, then either opens the file through a real MyWindow
 * with a scripted dialog or calls keyfile::checkKeyFile() directly. It then compares the label,
 * the log, the kept path and the number of requests. The window reads and writes "correctkey.path"
 * by its relative name, so the TempWorkDir and the settings have to be in place before the window
 * is first used.
 */
#include "keyfile/KeyCheck.h"
#include "searchad/Connector/restapi/RestApi.h"
#include "support/SignedFake.h"
#include "shell/MyWindow.h"
#include "support/FakeHttpServer.h"
#include "support/FakePlatform.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using keyfile::KeyFileCredentials;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

// Forbidden makes the fake answer 403 even when the headers and the signature are right.
enum class SearchAd { Ok, Forbidden };
// NoContent is a 204 reply without a body; EmptyTotal is a well-formed feed whose total element
// holds no text.
enum class OpenSearch { Ok, NoContent, EmptyTotal };

// Has to parse to exactly kGood: a byte-order mark, CR LF line ends, and spaces, a tab and an
// ideographic space (U+3000) around the values. The space before 1234567 also ends the \xBF
// escape, which would otherwise take in the digits.
const QByteArray kGoodFile = "\xEF\xBB\xBF 1234567 \r\n\tAccess-License-Value \r\nSecret-Key-Value\u3000\r\n"
                             " client-id-value\r\nclient-secret-value \r\n";

// The arguments follow the order of the lines in a key file. All five have the same type, so the
// compiler cannot notice two that are swapped.
KeyFileCredentials credentials(const QString &a, const QString &b, const QString &c, const QString &d,
                               const QString &e)
{
    KeyFileCredentials k;
    k.CUSTOMER_ID = a;
    k.AccessLicense = b;
    k.SECRET_KEY = c;
    k.client_id = d;
    k.client_secret = e;
    return k;
}

const KeyFileCredentials kGood = credentials("1234567", "Access-License-Value", "Secret-Key-Value",
                                             "client-id-value", "client-secret-value");

// The total goes in as it is, without escaping; an empty argument gives <total></total>.
QByteArray rss(const QByteArray &total)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>t</title>"
           "<total>" +
           total + "</total><start>1</start></channel></rss>";
}

// Both services on one fake. Each checks that it got the key file's values in the right headers
// (the keyword tool also its signature, recomputed with OpenSSL) and refuses otherwise, as the real
// services would.
class Services
{
public:
    explicit Services(FakeHttpServer::Tls tls = FakeHttpServer::Tls::None) : m_server(tls) {}

    // The handler captures its arguments by value, so it keeps working after the caller's
    // variables are gone. Call this before the first check, because the handler holds all the
    // answers of both services.
    void configure(const KeyFileCredentials &expected, SearchAd searchAd, OpenSearch openSearch)
    {
        m_server.setHandler([expected, searchAd, openSearch](const FakeRequest &request) {
            if (request.path == "/keywordstool") {
                // The percent-encoded hint is the UTF-8 form of the word sent back as relKeyword
                // below. The signature comes last, so it is recomputed just for requests whose
                // query and headers already match.
                const bool good = request.query == "hintKeywords=%EA%B5%AC%EA%B8%80&showDetail=1" &&
                                  request.header("X-API-KEY") == expected.AccessLicense.toUtf8() &&
                                  request.header("X-Customer") == expected.CUSTOMER_ID.toUtf8() &&
                                  signedfake::signatureMatches(request, expected.SECRET_KEY.toUtf8());
                // Wrong credentials and the Forbidden setting give the same reply, so the window
                // cannot tell them apart.
                if (!good || searchAd == SearchAd::Forbidden)
                    return FakeReply::withStatus(403, R"({"code":403})");
                // One count is a JSON number and the other a string, so an accepted check also
                // shows that this mixture does not lead to a refusal.
                return FakeReply::json(
                    R"({"keywordList":[{"relKeyword":"구글","monthlyPcQcCnt":350,"monthlyMobileQcCnt":"< 10"}]})");
            }
            if (request.path == "/v1/search/blog.xml") {
                const QByteArray id = request.header("X-Naver-Client-Id");
                const QByteArray secret = request.header("X-Naver-Client-Secret");
                // The isEmpty() tests matter for the three-line key file. There the expected id
                // and secret are empty too, so a plain comparison would match and the fake would
                // accept a request without credentials.
                if (request.query != "query=%EA%B5%AC%EA%B8%80" || id.isEmpty() || secret.isEmpty() ||
                    id != expected.client_id.toUtf8() || secret != expected.client_secret.toUtf8())
                    return FakeReply::withStatus(401, R"({"errorCode":"024"})");
                if (openSearch == OpenSearch::NoContent)
                    return FakeReply::withStatus(204);
                return FakeReply::text(rss(openSearch == OpenSearch::EmptyTotal ? "" : "1234567"),
                                       "text/xml;charset=utf-8");
            }
            // A request to any other path fails, so a wrongly built address shows up as a refused
            // key.
            return FakeReply::withStatus(404);
        });
    }

    // The settings are made from this server, so the Services object has to outlive the windows
    // and checks that use them.
    net::Settings settings() const { return testsupport::fakeSettings(m_server); }
    // Counts refused requests as well as answered ones: the three-line row expects its open search
    // request here although the fake replies 401.
    int count(const QByteArray &path) const
    {
        int n = 0;
        for (const FakeRequest &r : m_server.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    FakeHttpServer &server() { return m_server; }

private:
    FakeHttpServer m_server;
};

// The real main window, built on first use in the current working directory (its construction
// restores the key file from "correctkey.path"), with the fixture dictionary and a fake platform.
class KeyWindow
{
public:
    // Set this before the first call that needs the window. w() copies it once, so a later change
    // has no effect on a window that exists.
    net::Settings settings;

    // Building late lets a test first prepare the working directory and the settings, since the
    // constructor already reads "correctkey.path" and may query the services. All the other
    // methods go through here, so whichever runs first builds the window.
    MyWindow &w()
    {
        if (!m_window) {
            // Works on a copy, so the public settings keep the dictionary folder they came with.
            net::Settings s = settings;
            s.mecabDictDir = QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic");
            m_window = std::make_unique<MyWindow>(s, m_platform);
        }
        return *m_window;
    }
    QString label() { return w().inputKEYTXTLabel->text(); }
    QStringList log()
    {
        // Splitting an empty text would give a list with one empty string. An empty log has to
        // equal QStringList(), which the restore rows without a log line compare with.
        const QString text = w().keyword_textBrowser->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    void openKEYTXTfile() { w().openKEYTXTfile(); }
    QString checkKEYfile() { return w().checkKEYfile(); }
    // Building the window is the whole restore, so a second call on the same object does nothing.
    void restore() { w(); }

private:
    FakePlatform m_platform;
    // Declared after m_platform and so destroyed before it: the window was given that object and
    // must not outlive it.
    std::unique_ptr<MyWindow> m_window;
};

// Silences the connector's diagnostics and remembers them.
class Diagnostics
{
public:
    Diagnostics()
    {
        // The sink captures this, so the object has to stay where it is until the destructor puts
        // the previous sink back.
        m_previous = searchad::setDiagnosticSink([this](const QString &l) { lines.append(l); });
    }
    ~Diagnostics() { searchad::setDiagnosticSink(m_previous); }
    QStringList lines;

private:
    searchad::DiagnosticSink m_previous;
};

// Makes the next dialog answer `path` and checks what it was asked.
class DialogAnswer
{
public:
    // The answer stays installed for every dialog until the destructor runs, so tests limit it
    // with a block. Objects of this class have to end in reverse order of creation, or an older
    // asker would be put back too late.
    explicit DialogAnswer(const QString &path)
    {
        m_previous = keyfile::setOpenPathAsker([path, this](QWidget *, const QString &caption,
                                                            const QString &dir, const QString &filter) {
            // Set anew at each call, so it speaks for the last dialog. The start folder has to be
            // empty, which leaves the choice to the dialog.
            asked = caption == keyfile::kDialogCaption && dir.isEmpty() && filter == keyfile::kDialogFilter;
            return path;
        });
    }
    ~DialogAnswer() { keyfile::setOpenPathAsker(m_previous); }
    bool asked = false;

private:
    keyfile::OpenPathAsker m_previous;
};

// A failing QVERIFY here marks the test as failed but returns from this helper alone; the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // The destructor closes the file on return, which flushes the bytes before the caller lets the
    // window read them.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array. The tables use the same marker for "no file".
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<absent>";
    return f.readAll();
}

} // namespace

// Lets the type travel through QVariant, which addColumn() and QFETCH() need. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(KeyFileCredentials)
Q_DECLARE_METATYPE(SearchAd)
Q_DECLARE_METATYPE(OpenSearch)

class TestKeyCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row.
    void keyCheck_data();
    void keyCheck();
    void unreadableKeyFiles_data();
    void unreadableKeyFiles();
    void emptyPathIsSilent();
    void acceptedOverHttpsWithServiceNames();
    void unwritableRememberFileKeepsTheKey();

    void restore_data();
    void restore();
    void cancelAfterAccepted();
    void rejectedAfterAccepted();
};

// The rows follow the stages of a check: reading the file, the search-ad query, the open search
// query, and last the look at the values themselves. The last column shows how far a row gets,
// with 0 when open search is never asked.
void TestKeyCheck::keyCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<KeyFileCredentials>("expected"); // what the fakes must receive
    QTest::addColumn<SearchAd>("searchAd");
    QTest::addColumn<OpenSearch>("openSearch");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("accepted");
    // Requests for a single check. keyCheck() runs the check twice and doubles the number.
    QTest::addColumn<int>("openSearchRequests");

    const QString loaded = keyfile::kLoadedText;
    const QString noKey = keyfile::kNoKeyText;
    const QString rejected = keyfile::kRejectedText;

    QTest::newRow("BOM, CR LF, blanks around values")
        << kGoodFile << kGood << SearchAd::Ok << OpenSearch::Ok << loaded << QStringList{loaded} << true << 1;
    QTest::newRow("same values, LF, no BOM")
        << QByteArray(
               "1234567\nAccess-License-Value\nSecret-Key-Value\nclient-id-value\nclient-secret-value\n")
        << kGood << SearchAd::Ok << OpenSearch::Ok << loaded << QStringList{loaded} << true << 1;
    // Missing lines are not a reading error. The first three values satisfy the keyword tool, so
    // open search is still asked, with empty values, and its 401 rejects the key.
    QTest::newRow("three lines: open search refuses empty id and secret")
        << QByteArray("1234567\nAccess-License-Value\nSecret-Key-Value\n")
        << credentials("1234567", "Access-License-Value", "Secret-Key-Value", "", "") << SearchAd::Ok
        << OpenSearch::Ok << noKey << QStringList{rejected} << false << 1;
    // An empty customer number equals the empty expected header, so both fakes say yes. The key is
    // refused afterwards, with kCheckContentText in place of the rejection text.
    QTest::newRow("blank first line, both queries pass")
        << QByteArray("  \nAccess-License-Value\nSecret-Key-Value\nclient-id-value\nclient-secret-value\n")
        << credentials("", "Access-License-Value", "Secret-Key-Value", "client-id-value",
                       "client-secret-value")
        << SearchAd::Ok << OpenSearch::Ok << noKey << QStringList{keyfile::kCheckContentText} << false << 1;
    QTest::newRow("seven lines, junk after the fifth")
        << QByteArray(
               "1234567\nAccess-License-Value\nSecret-Key-Value\nclient-id-value\nclient-secret-value\n"
               "junk\n\xFF\xFE junk\n")
        << kGood << SearchAd::Ok << OpenSearch::Ok << loaded << QStringList{loaded} << true << 1;
    QTest::newRow("a megabyte after the fifth line is never read")
        << QByteArray("1234567\nAccess-License-Value\nSecret-Key-Value\nclient-id-value\nclient-secret-value\n") +
               QByteArray(1024 * 1024, 'x')
        << kGood << SearchAd::Ok << OpenSearch::Ok << loaded << QStringList{loaded} << true << 1;
    // The first line alone is one byte longer than the bound, so reading fails and no request goes
    // out. The expected credentials play no part in this row.
    QTest::newRow("first line past the size bound")
        << QByteArray(keyfile::KeyFileCredentials::maxReadBytes + 1, '7') + "\nAccess-License-Value\n"
        << kGood << SearchAd::Ok << OpenSearch::Ok << noKey << QStringList{rejected} << false << 0;
    // 0xE9 opens a three-byte UTF-8 sequence, but a line feed follows. One bad line refuses the
    // whole file, before any request.
    QTest::newRow("Latin-1 byte in line 2")
        << QByteArray("1234567\nAccess-Licen\xE9\nSecret-Key-Value\nclient-id-value\nclient-secret-value\n")
        << kGood << SearchAd::Ok << OpenSearch::Ok << noKey << QStringList{rejected} << false << 0;
    // A refusal by the search-ad service ends the check, hence no open search request.
    QTest::newRow("search-ad 403") << kGoodFile << kGood << SearchAd::Forbidden << OpenSearch::Ok << noKey
                                   << QStringList{rejected} << false << 0;
    // A status without content adds its own log line ahead of the rejection text; the empty total
    // in the next row adds none.
    QTest::newRow("open search 204") << kGoodFile << kGood << SearchAd::Ok << OpenSearch::NoContent << noKey
                                     << QStringList{"Error Code:204", rejected} << false << 1;
    QTest::newRow("open search empty total") << kGoodFile << kGood << SearchAd::Ok << OpenSearch::EmptyTotal
                                             << noKey << QStringList{rejected} << false << 1;
}

void TestKeyCheck::keyCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(KeyFileCredentials, expected);
    QFETCH(SearchAd, searchAd);
    QFETCH(OpenSearch, openSearch);
    QFETCH(QString, label);
    QFETCH(QStringList, log);
    QFETCH(bool, accepted);
    QFETCH(int, openSearchRequests);

    testsupport::TempWorkDir work;
    QVERIFY(work.isValid());
    // Hangul and a space in the name show that the path survives the dialog and its UTF-8 form in
    // "correctkey.path".
    const QString keyPath = work.filePath(QStringLiteral("키 파일.txt"));
    writeFile(keyPath, file);

    Services services;
    services.configure(expected, searchAd, openSearch);
    Diagnostics diagnostics;
    DialogAnswer answer(keyPath);
    KeyWindow window;
    window.settings = services.settings();
    // This call also builds the window. "correctkey.path" does not exist yet, so the construction
    // restores nothing and the requests counted below come from the checks alone.
    window.openKEYTXTfile();

    QVERIFY(answer.asked);
    QCOMPARE(window.label(), label);
    QCOMPARE(window.log(), log);
    // The path is kept for a rejected file too; the label is what tells the two cases apart.
    QCOMPARE(window.w().KEYfile, keyPath);
    // A null result means accepted. The call comes after the label and log have been compared, so
    // that they show one check, and before the requests are counted, which it doubles.
    QCOMPARE(window.checkKEYfile().isNull(), accepted); // the same check again, same answer
    // A rejected file must not be remembered, so in those rows nothing may have been created.
    QCOMPARE(readFile(QStringLiteral("correctkey.path")),
             accepted ? keyPath.toUtf8() : QByteArray("<absent>"));
    QCOMPARE(services.count("/v1/search/blog.xml"), 2 * openSearchRequests);
    if (openSearchRequests > 0) {
        // The fakes saw the key file's values: lines 4 and 5 also stay in the window.
        QCOMPARE(window.w().client_id, expected.client_id);
        QCOMPARE(window.w().client_secret, expected.client_secret);
    }
    // No line of the log or of the connector's diagnostics holds a value of the key file.
    for (const QString &line : window.log() + diagnostics.lines) {
        // Uses kGood and not the row's expected values. Those can be empty, and every string
        // contains the empty string, so the test would fail without a leak.
        for (const QString &secret : {kGood.AccessLicense, kGood.SECRET_KEY, kGood.client_secret})
            QVERIFY(!line.contains(secret));
    }
}

void TestKeyCheck::unreadableKeyFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.txt";
    QTest::newRow("folder") << "folder";
}

// Calls checkKeyFile() without a window, to see the outcome before the window acts on it. The
// folder is created here, while missing.txt never is.
void TestKeyCheck::unreadableKeyFiles()
{
    QFETCH(QString, name);
    testsupport::TempWorkDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
    Services services;
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    const keyfile::KeyCheckOutcome outcome = keyfile::checkKeyFile(work.filePath(name), services.settings());
    QCOMPARE(outcome.result, keyfile::kErrorResult);
    QCOMPARE(outcome.logLines, QStringList{keyfile::kRejectedText});
    // The label is optional: here it carries a text, whereas an empty path leaves it unset.
    QCOMPARE(outcome.label, std::optional<QString>(keyfile::kNoKeyText));
    QVERIFY(!outcome.credentials);
    QVERIFY(!outcome.rememberPath);
    // The file is read before anything is sent, so a failure there costs no request.
    QCOMPARE(services.server().requestCount(), 0);
}

// An empty path gives the same error result as an unreadable file, but without a log line or a
// label. After a cancelled dialog the window still shows kNoKeyText, as cancelAfterAccepted()
// checks.
void TestKeyCheck::emptyPathIsSilent()
{
    Services services;
    const keyfile::KeyCheckOutcome outcome = keyfile::checkKeyFile(QString(), services.settings());
    QCOMPARE(outcome.result, keyfile::kErrorResult);
    QVERIFY(outcome.logLines.isEmpty());
    QVERIFY(!outcome.label);
    QVERIFY(!outcome.rememberPath);
    QVERIFY(!outcome.credentials);
    QCOMPARE(services.server().requestCount(), 0);
}

void TestKeyCheck::acceptedOverHttpsWithServiceNames()
{
    testsupport::TempWorkDir work;
    writeFile(work.filePath("key.txt"), kGoodFile);
    Services services(FakeHttpServer::Tls::Trusted);
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    const net::Settings settings = services.settings();
    // Both addresses have to use https, or the run would say nothing about TLS.
    QVERIFY(settings.searchAdApiUrl.startsWith(QLatin1String("https://")));
    QVERIFY(settings.openSearchApiUrl.startsWith(QLatin1String("https://")));
    const keyfile::KeyCheckOutcome outcome = keyfile::checkKeyFile(work.filePath("key.txt"), settings);
    QVERIFY(outcome.accepted);
    // One request for each service. The exact count also keeps the loop below from passing on an
    // empty list.
    QCOMPARE(services.server().requestCount(), 2);
    for (const FakeRequest &r : services.server().requests())
        QVERIFY(r.tls);
}

// Failing to remember the path must not cost the user the key: the label and KEYfile stay as after
// any accepted check, and the log gains one more line.
void TestKeyCheck::unwritableRememberFileKeepsTheKey()
{
    testsupport::TempWorkDir work;
    writeFile(work.filePath("key.txt"), kGoodFile);
    // A folder in the way: the path cannot be remembered.
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("correctkey.path")));
    Services services;
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    DialogAnswer answer(work.filePath("key.txt"));
    KeyWindow window;
    window.settings = services.settings();
    window.openKEYTXTfile();
    QCOMPARE(window.label(), keyfile::kLoadedText);
    // The parentheses are needed because the preprocessor does not see braces as grouping and
    // would split the macro's argument at the comma.
    QCOMPARE(window.log(), (QStringList{keyfile::kLoadedText, keyfile::kNotRememberedText}));
    QCOMPARE(window.w().KEYfile, work.filePath("key.txt"));
    // The window must leave the folder alone and not replace it with a file.
    QVERIFY(QFileInfo(work.filePath("correctkey.path")).isDir());
}

// The key file's path is known only once restore() has its temporary folder, so the rows write
// <key> and restore() puts the real path in.
void TestKeyCheck::restore_data()
{
    QTest::addColumn<QByteArray>("remembered"); // "<absent>": no file; "<folder>": a folder
    QTest::addColumn<bool>("keyFileExists");
    QTest::addColumn<QString>("keyFileAfter"); // "<key>": the key file's path
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QByteArray>("rememberedAfter"); // "<key>": exactly the path, no line end

    const QString loaded = keyfile::kLoadedText;
    const QString noKey = keyfile::kNoKeyText;
    // An accepted key is remembered anew, which rewrites the file without the line end.
    QTest::newRow("path with a line end")
        << QByteArray("<key>\n") << true << "<key>" << loaded << QStringList{loaded} << QByteArray("<key>");
    // Only the first line counts, without its byte-order mark and outer blanks; the second line is
    // gone after the rewrite.
    QTest::newRow("path with CR LF and blanks, BOM")
        << QByteArray("\xEF\xBB\xBF  <key>  \r\nsecond line\r\n") << true << "<key>" << loaded
        << QStringList{loaded} << QByteArray("<key>");
    QTest::newRow("blank") << QByteArray("") << true << "" << noKey << QStringList() << QByteArray("");
    // The first line is blank, so nothing is restored although the second names a good key file.
    // The bytes stay untouched.
    QTest::newRow("blanks only") << QByteArray("  \t \n<key>") << true << "" << noKey << QStringList()
                                 << QByteArray("  \t \n<key>");
    // A path that no longer works is kept both in KEYfile and on disk, and the log reports a
    // rejection.
    QTest::newRow("deleted key file") << QByteArray("<key>") << false << "<key>" << noKey
                                      << QStringList{keyfile::kRejectedText} << QByteArray("<key>");
    QTest::newRow("absent") << QByteArray("<absent>") << true << "" << noKey << QStringList()
                            << QByteArray("<absent>");
    QTest::newRow("a folder") << QByteArray("<folder>") << true << "" << noKey << QStringList()
                              << QByteArray("<folder>");
    // 0xFF never occurs in UTF-8, so the path is ignored without a log line and the file keeps its
    // bytes.
    QTest::newRow("not UTF-8") << QByteArray("\xFF<key>") << true << "" << noKey << QStringList()
                               << QByteArray("\xFF<key>");
}

void TestKeyCheck::restore()
{
    QFETCH(QByteArray, remembered);
    QFETCH(bool, keyFileExists);
    QFETCH(QString, keyFileAfter);
    QFETCH(QString, label);
    QFETCH(QStringList, log);
    QFETCH(QByteArray, rememberedAfter);

    testsupport::TempWorkDir work;
    const QString keyPath = work.filePath(QStringLiteral("열쇠.txt"));
    if (keyFileExists)
        writeFile(keyPath, kGoodFile);
    const QByteArray key = keyPath.toUtf8();
    // The two markers choose a folder or nothing; other contents are written as they are, apart
    // from <key>. All this has to happen before window.restore(), which reads it.
    if (remembered == "<folder>")
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("correctkey.path")));
    else if (remembered != "<absent>")
        writeFile(QStringLiteral("correctkey.path"), QByteArray(remembered).replace("<key>", key));

    Services services;
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    KeyWindow window;
    window.settings = services.settings();
    window.restore();

    QCOMPARE(window.w().KEYfile, QString(keyFileAfter).replace(QLatin1String("<key>"), keyPath));
    QCOMPARE(window.label(), label);
    QCOMPARE(window.log(), log);
    if (rememberedAfter == "<folder>")
        QVERIFY(QFileInfo(QStringLiteral("correctkey.path")).isDir());
    else
        QCOMPARE(readFile(QStringLiteral("correctkey.path")),
                 QByteArray(rememberedAfter).replace("<key>", key));
    // Without a restored path there is nothing to check, so starting the window must not contact
    // the services.
    if (window.w().KEYfile.isEmpty())
        QCOMPARE(services.server().requestCount(), 0);
}

void TestKeyCheck::cancelAfterAccepted()
{
    testsupport::TempWorkDir work;
    writeFile(work.filePath("good.txt"), kGoodFile);
    Services services;
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    KeyWindow window;
    window.settings = services.settings();
    {
        // The block ends the scripted answer before the next one is installed.
        DialogAnswer answer(work.filePath("good.txt"));
        window.openKEYTXTfile();
    }
    QCOMPARE(window.label(), keyfile::kLoadedText);
    {
        // A null string is what a Qt file dialog returns when the user cancels.
        DialogAnswer cancel{QString()};
        window.openKEYTXTfile();
    }
    // Cancelling drops the key from the window without a log line, yet "correctkey.path" still
    // names the last accepted file.
    QCOMPARE(window.label(), keyfile::kNoKeyText);
    QCOMPARE(window.w().KEYfile, QString());
    QCOMPARE(window.log(), QStringList{keyfile::kLoadedText});
    QCOMPARE(readFile("correctkey.path"), work.filePath("good.txt").toUtf8());

    // The next start restores it.
    KeyWindow next;
    next.settings = services.settings();
    next.restore();
    QCOMPARE(next.w().KEYfile, work.filePath("good.txt"));
    QCOMPARE(next.label(), keyfile::kLoadedText);
}

void TestKeyCheck::rejectedAfterAccepted()
{
    testsupport::TempWorkDir work;
    writeFile(work.filePath("good.txt"), kGoodFile);
    // Five well-formed lines, so the file parses. The refusal comes from the keyword tool, whose
    // expected header values do not match "1" and "2".
    writeFile(work.filePath("bad.txt"), "1\n2\n3\n4\n5\n");
    Services services;
    services.configure(kGood, SearchAd::Ok, OpenSearch::Ok);
    KeyWindow window;
    window.settings = services.settings();
    {
        DialogAnswer answer(work.filePath("good.txt"));
        window.openKEYTXTfile();
    }
    {
        DialogAnswer answer(work.filePath("bad.txt"));
        window.openKEYTXTfile();
    }
    QCOMPARE(window.label(), keyfile::kNoKeyText);
    QCOMPARE(window.w().KEYfile, work.filePath("bad.txt"));
    QCOMPARE(window.log(), (QStringList{keyfile::kLoadedText, keyfile::kRejectedText}));
    QCOMPARE(window.w().client_id, QStringLiteral("4"));
    // The accepted file stays the remembered one; a rejection does not overwrite it.
    QCOMPARE(readFile("correctkey.path"), work.filePath("good.txt").toUtf8());
}

// The window is made of widgets, so the test needs this macro's application object and not the
// guiless one. The moc output is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TestKeyCheck)
#include "tst_keycheck.moc"
