#include "net/WebDriver.h"

#include "net/BoundedJson.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace net {

namespace {

using json = nlohmann::json;

// The key under which W3C drivers hand out element references.
const char *const kElementKey = "element-6066-11e4-a52e-4f735466cecf";

Settings driverSettings()
{
    Settings s;
    s.connectTimeoutMs = 5000;
    // Longer than any implicit wait a caller sets, and than a browser start.
    s.totalTimeoutMs = 120000;
    return s;
}

std::string utf8(const QString &text)
{
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QString qstr(const json &value)
{
    if (!value.is_string())
        return {};
    const std::string &s = value.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), int(s.size()));
}

QByteArray dump(const json &value)
{
    return QByteArray::fromStdString(value.dump());
}

// The "value" member of an answer.
json valueOf(const QByteArray &body)
{
    json doc = parseJsonReplyOrDiscarded(body);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("value"))
        throw WebDriverError(QString(), QStringLiteral("the driver's answer is not WebDriver JSON"));
    return std::move(doc["value"]);
}

WebElement elementOf(const json &value)
{
    if (!value.is_object() || !value.contains(kElementKey) || !value[kElementKey].is_string())
        throw WebDriverError(QString(), QStringLiteral("the driver's answer holds no element"));
    return {qstr(value[kElementKey])};
}

QList<WebElement> elementsOf(const json &value)
{
    if (!value.is_array())
        throw WebDriverError(QString(), QStringLiteral("the driver's answer holds no element list"));
    QList<WebElement> list;
    for (const json &v : value)
        list.append(elementOf(v));
    return list;
}

json locator(const By &by)
{
    return json{{"using", utf8(by.using_)}, {"value", utf8(by.value)}};
}

QByteArray pathPart(const QString &id)
{
    // Session and element ids are opaque; keep anything but unreserved characters escaped.
    return QUrl::toPercentEncoding(id);
}

quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Starts the child in a process group of its own, so that the driver and the browser it
// starts can be ended together, and has the kernel kill it when its parent goes away. The parent
// the kernel watches is the thread that started the child, not the process: a driver must be
// started and ended on one thread that lives at least as long as the driver. The browser pass
// does both inside the collection worker's run(), and that thread dies with the process when the
// program ends in the middle of a pass. The browser is the driver's child and gets no such
// signal; the exit cleanup ends it through the group.
class GroupProcess : public QProcess
{
public:
    GroupProcess() : m_parent(::getpid()) {}

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent ended between fork and prctl: the signal will never come.
        if (::getppid() != m_parent)
            ::_exit(127);
    }

private:
    const pid_t m_parent;
};

} // namespace

By By::id(const QString &id)
{
    QString escaped;
    for (const QChar c : id) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return css(QStringLiteral("[id=\"") + escaped + QStringLiteral("\"]"));
}

QStringList ChromeOptions::standardArgs(const QString &userDataDir)
{
    QStringList args{QStringLiteral("headless")};
    // Chromium refuses to start its sandbox as root; only then is it switched off.
    if (::geteuid() == 0)
        args << QStringLiteral("no-sandbox");
    args << QStringLiteral("disable-gpu") << QStringLiteral("disable-background-networking")
         << QStringLiteral("disable-component-update") << QStringLiteral("disable-sync")
         << QStringLiteral("no-first-run");
    if (!userDataDir.isEmpty())
        args << QStringLiteral("user-data-dir=") + userDataDir;
    return args;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Where the driver's scratch folder is made. The browser keeps a local socket a few levels below
// it, and a socket's path may hold at most 107 bytes: under a scratch folder of 64 bytes or more
// the browser cannot start. A long temporary folder of the user's gives way to /tmp.
QString scratchTemplate()
{
    constexpr int kLongestBase = 40; // with "/tessaro-XXXXXX" the folder stays below 64 bytes
    QString base = QDir::tempPath();
    if (QFile::encodeName(base).size() > kLongestBase && QDir(QStringLiteral("/tmp")).exists())
        base = QStringLiteral("/tmp");
    return base + QStringLiteral("/tessaro-XXXXXX");
}

} // namespace

ChromeDriverProcess::ChromeDriverProcess(const QString &driverPath, int startTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The browser's own scratch folders go here instead of the system's temporary folder, so that
    // a browser killed before it could tidy up leaves nothing behind.
    m_scratch = std::make_unique<QTemporaryDir>(scratchTemplate());
    if (!m_scratch->isValid())
        throw WebDriverError(QString(), QStringLiteral("cannot make a temporary folder for the driver"));
    m_scratchEntry = platform::ExitCleanupEntry::folder(m_scratch->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_scratch->path());
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        if (!m_port)
            throw WebDriverError(QString(), QStringLiteral("no free local port for the driver"));
        m_process = std::make_unique<GroupProcess>();
        m_process->setProgram(driverPath);
        m_process->setArguments({QStringLiteral("--port=") + QString::number(m_port)});
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->setProcessEnvironment(environment);
        m_process->start();
        if (!m_process->waitForStarted(5000)) {
            m_process.reset();
            throw WebDriverError(QString(), QStringLiteral("the driver cannot be started: ") + driverPath);
        }
        m_pid = m_process->processId();
        m_groupEntry = platform::ExitCleanupEntry::processGroup(m_pid);

        Settings s;
        s.connectTimeoutMs = 1000;
        s.totalTimeoutMs = 2000;
        const HttpClient http(s);
        while (m_process->state() == QProcess::Running && timer.elapsed() < startTimeoutMs) {
            try {
                const HttpReply reply = http.get(baseUrl() + "/status");
                const json value = valueOf(reply.body);
                if (reply.status == 200 && value.is_object() && value.value("ready", false))
                    return;
            } catch (const std::exception &) {
                // not listening yet
            }
            m_process->waitForFinished(100);
        }
        const bool exited = m_process->state() != QProcess::Running;
        stop();
        if (!exited || timer.elapsed() >= startTimeoutMs)
            break; // a driver that runs but never answers; a new port will not help
    }
    m_process.reset();
    throw WebDriverError(QString(), QStringLiteral("the driver did not become ready: ") + driverPath);
}

ChromeDriverProcess::~ChromeDriverProcess()
{
    stop();
}

QByteArray ChromeDriverProcess::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port);
}

qint64 ChromeDriverProcess::processId() const
{
    return m_pid;
}

bool ChromeDriverProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void ChromeDriverProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning && m_pid > 0) {
        // The driver's process group: the driver and the browser processes it started.
        ::kill(-pid_t(m_pid), SIGTERM);
        if (!m_process->waitForFinished(3000)) {
            ::kill(-pid_t(m_pid), SIGKILL);
            m_process->waitForFinished(3000);
        }
    }
    // Browser processes that outlive the driver in its group are ended too. The group id
    // is the driver's own pid, so nothing else is touched.
    if (m_pid > 0)
        ::kill(-pid_t(m_pid), SIGKILL);
    m_groupEntry.release();
    m_process.reset();
}

// ---------------------------------------------------------------------------------------------

WebDriver::WebDriver(const QByteArray &driverUrl, const ChromeOptions &options)
    : m_http(driverSettings()), m_base(driverUrl), m_userDataDir(std::make_unique<QTemporaryDir>())
{
    if (!m_userDataDir->isValid())
        throw WebDriverError(QString(), QStringLiteral("cannot make a browser profile folder"));
    m_userDataDirEntry = platform::ExitCleanupEntry::folder(m_userDataDir->path());
    json args = json::array();
    for (const QString &a : ChromeOptions::standardArgs(m_userDataDir->path()) + options.extraArgs)
        args.push_back(utf8(a));
    json chrome{{"args", args}};
    if (!options.binary.isEmpty())
        chrome["binary"] = utf8(options.binary);
    const json caps{
        {"capabilities", {{"alwaysMatch", {{"browserName", "chrome"}, {"goog:chromeOptions", chrome}}}}}};
    const json value = valueOf(command("POST", "/session", dump(caps)));
    if (!value.is_object() || !value.contains("sessionId") || !value["sessionId"].is_string())
        throw WebDriverError(QString(), QStringLiteral("the driver opened no session"));
    m_sessionId = qstr(value["sessionId"]);
}

WebDriver::~WebDriver()
{
    try {
        quit();
    } catch (...) {
        // the browser is gone already, or the driver with it
    }
}

QString WebDriver::userDataDir() const
{
    return m_userDataDir ? m_userDataDir->path() : QString();
}

QByteArray WebDriver::sessionPath(const QByteArray &rest) const
{
    if (m_sessionId.isEmpty())
        throw WebDriverError(QStringLiteral("invalid session id"), QStringLiteral("the session has ended"));
    return "/session/" + pathPart(m_sessionId) + rest;
}

QByteArray WebDriver::command(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                              bool useAbort)
{
    HttpRequest request;
    request.method = method;
    request.url = m_base + path;
    request.acceptEncoding = false;
    if (method == "POST") {
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.body = body;
    }
    request.abort = useAbort ? m_abort : nullptr;
    const HttpReply reply = m_http.send(request);
    if (reply.status >= 200 && reply.status < 300)
        return reply.body;
    QString error, message;
    const json doc = parseJsonReplyOrDiscarded(reply.body);
    if (doc.is_object() && doc.contains("value") && doc["value"].is_object()) {
        const json &v = doc["value"];
        if (v.contains("error"))
            error = qstr(v["error"]);
        if (v.contains("message"))
            message = qstr(v["message"]).section(QLatin1Char('\n'), 0, 0);
    }
    if (message.isEmpty())
        message = QStringLiteral("status ") + QString::number(reply.status);
    throw WebDriverError(error, message);
}

void WebDriver::setImplicitWait(int milliseconds)
{
    command("POST", sessionPath("/timeouts"), dump(json{{"implicit", milliseconds}}));
}

void WebDriver::navigate(const QString &url)
{
    command("POST", sessionPath("/url"), dump(json{{"url", utf8(url)}}));
}

QString WebDriver::currentUrl()
{
    return qstr(valueOf(command("GET", sessionPath("/url"), {})));
}

WebElement WebDriver::findElement(const By &by)
{
    return elementOf(valueOf(command("POST", sessionPath("/element"), dump(locator(by)))));
}

QList<WebElement> WebDriver::findElements(const By &by)
{
    return elementsOf(valueOf(command("POST", sessionPath("/elements"), dump(locator(by)))));
}

WebElement WebDriver::findElement(const WebElement &within, const By &by)
{
    return elementOf(valueOf(
        command("POST", sessionPath("/element/" + pathPart(within.id) + "/element"), dump(locator(by)))));
}

QList<WebElement> WebDriver::findElements(const WebElement &within, const By &by)
{
    return elementsOf(valueOf(
        command("POST", sessionPath("/element/" + pathPart(within.id) + "/elements"), dump(locator(by)))));
}

void WebDriver::clear(const WebElement &element)
{
    command("POST", sessionPath("/element/" + pathPart(element.id) + "/clear"), "{}");
}

void WebDriver::sendKeys(const WebElement &element, const QString &text)
{
    command("POST", sessionPath("/element/" + pathPart(element.id) + "/value"),
            dump(json{{"text", utf8(text)}}));
}

void WebDriver::click(const WebElement &element)
{
    command("POST", sessionPath("/element/" + pathPart(element.id) + "/click"), "{}");
}

QString WebDriver::text(const WebElement &element)
{
    return qstr(valueOf(command("GET", sessionPath("/element/" + pathPart(element.id) + "/text"), {})));
}

void WebDriver::closeWindow()
{
    command("DELETE", sessionPath("/window"), {});
}

void WebDriver::quit()
{
    if (m_sessionId.isEmpty())
        return;
    const QByteArray path = sessionPath({});
    m_sessionId.clear(); // one attempt; the driver's own end cleans up after a failed one
    command("DELETE", path, {}, false);
    m_userDataDir.reset();
    m_userDataDirEntry.release();
}

} // namespace net
