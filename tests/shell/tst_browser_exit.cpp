// The whole program as a child process, under a private X server, started on a keyword file and a
// key file remembered in its working directory: its collection runs into the browser pass, whose
// keyword site accepts the browser's connection and never answers. The program is then ended in the
// middle of the pass; afterwards no process of that run may be left (driver, browser, or any helper
// they started) and no folder of it in the temporary folder.
#include "layout/mainUI.h"
#include "support/FakeHttpServer.h"
#include "support/ProcessGuard.h"
#include "support/Processes.h"
#include "support/Waits.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::FakeRequest;

namespace {

const char *const kMarkName = "TESSARO_TEST_RUN";

// Asks every viewable top-level window whose title contains `title` to close, as a window manager
// does when the user clicks its close button.
int requestClose(const QString &display, const QString &title)
{
    Display *x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return 0;
    const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    int closed = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            QString name;
            if (XGetWindowProperty(x, children[i], netName, 0, 4096, False, AnyPropertyType, &type, &format,
                                   &items, &after, &data) == Success &&
                data)
                name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
            if (data)
                XFree(data);
            if (!name.contains(title))
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, children[i], False, NoEventMask, &event);
            ++closed;
        }
        if (children)
            XFree(children);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return closed;
}

// A web site on 127.0.0.1 that accepts connections and never answers them.
class SilentSite
{
public:
    SilentSite()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_fd, 16) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
    }
    ~SilentSite()
    {
        for (int fd : m_held)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentSite(const SilentSite &) = delete;
    SilentSite &operator=(const SilentSite &) = delete;

    quint16 port() const { return m_port; }
    // Takes the connections waiting and keeps them open; the number taken so far.
    int connections()
    {
        int fd;
        while ((fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
            m_held.append(fd);
        return m_held.size();
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QList<int> m_held;
};

using testsupport::processesWithEnvironment;

QByteArray commandLine(qint64 pid)
{
    QFile file("/proc/" + QString::number(pid) + "/cmdline");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The browser's profile folder, read from the command line of one of the run's processes.
QString profileOf(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        for (const QByteArray &arg : commandLine(pid).split('\0')) {
            if (arg.startsWith("--user-data-dir="))
                return QString::fromLocal8Bit(arg.mid(int(qstrlen("--user-data-dir="))));
        }
    }
    return QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestBrowserExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endingDuringTheBrowserPassLeavesNothing_data();
    void endingDuringTheBrowserPassLeavesNothing();

private:
    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<FakeHttpServer> m_services;
    std::unique_ptr<SilentSite> m_silentSite;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<testsupport::ChildProcess> m_process;
    QByteArray m_mark;
};

void TestBrowserExit::initTestCase()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable() ||
        !QFileInfo(QStringLiteral("/usr/bin/chromedriver")).isExecutable())
        QSKIP("chromium and chromedriver are not installed");
}

// Each case has an X server of its own, started afresh.
void TestBrowserExit::init()
{
    m_xvfb = std::make_unique<XvfbServer>();
    if (!m_xvfb->isRunning())
        QSKIP(qPrintable("no X server for the process tests: " + m_xvfb->error()));
    m_services = std::make_unique<FakeHttpServer>(FakeHttpServer::Tls::Trusted);
    m_services->setHandler([](const FakeRequest &request) {
        if (request.path == "/version/quorvel")
            return FakeReply::json(R"({"version":"1.22.8"})");
        if (request.path == "/nx/ac")
            return FakeReply::text(R"(_jsonp_5({"query":["x"],"items":[[]]}))");
        return FakeReply::withStatus(403, R"({"code":403})"); // the key check fails; the key file stays
    });
    m_silentSite = std::make_unique<SilentSite>();
    QVERIFY(m_silentSite->port() != 0);

    // A short name: the program's temporary folder is in here, and Chromium, which keeps its socket
    // under it, fails to start when that path passes 108 bytes.
    m_work = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/w-XXXXXX"));
    QVERIFY(m_work->isValid());
    QDir work(m_work->path());
    QVERIFY(work.mkdir("tmp") && work.mkdir("runtime"));
    QVERIFY(QFile::setPermissions(work.filePath("runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    writeFile(work.filePath("kw.txt"), QStringLiteral("맛집\n").toUtf8());
    writeFile(work.filePath("lastexcel.path"), work.filePath("kw.txt").toUtf8());
    writeFile(work.filePath("key.txt"), "1234567\nlicense\nsecret\nclient-id\nclient-secret\n");
    writeFile(work.filePath("correctkey.path"), work.filePath("key.txt").toUtf8());
    m_mark = QByteArray(kMarkName) + '=' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

void TestBrowserExit::cleanup()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_process.reset();
    m_xvfb.reset();
    // Whatever a failed case left behind is ended here.
    testsupport::endMarkedProcesses();
    m_silentSite.reset();
    m_services.reset();
    m_work.reset();
}

void TestBrowserExit::endingDuringTheBrowserPassLeavesNothing_data()
{
    QTest::addColumn<bool>("closeWindow"); // else SIGTERM
    QTest::newRow("window closed") << true;
    QTest::newRow("SIGTERM") << false;
}

void TestBrowserExit::endingDuringTheBrowserPassLeavesNothing()
{
    QFETCH(bool, closeWindow);
    const QDir work(m_work->path());
    const net::Settings fake = testsupport::fakeSettings(*m_services);
    QStringList args{"--version-url=" + fake.versionServiceUrl,
                     "--download-url=" + fake.downloadServiceUrl,
                     "--ca-file=" + fake.caFile,
                     "--mecab-dict=" TESSARO_BINARY_DIR "/tests/mecab-fixture-dic",
                     "--total-timeout-ms=10000",
                     "--link=https://links.example.test/",
                     QStringLiteral("--keyword-site-url=http://127.0.0.1:%1/").arg(m_silentSite->port()),
                     "--collect-into=" + work.filePath("result.xlsx")};
    for (const QString &route : fake.connectTo)
        args << "--connect-to=" + route;

    m_process = std::make_unique<testsupport::ChildProcess>();
    m_process->setWorkingDirectory(m_work->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_xvfb->display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("TMPDIR", work.filePath("tmp"));
    env.insert("XDG_RUNTIME_DIR", work.filePath("runtime"));
    env.insert(kMarkName, QString::fromLatin1(m_mark.mid(m_mark.indexOf('=') + 1)));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start(QStringLiteral(TESSARO_TESTAPP), args);
    QVERIFY(m_process->waitForStarted(10000));

    // The pass is under way once the browser has connected to the keyword site.
    QVERIFY2(testsupport::waitFor(
                 [&] { return m_silentSite->connections() > 0 || m_process->state() == QProcess::NotRunning; },
                 120000),
             "the browser never reached the keyword site");
    QVERIFY2(m_process->state() == QProcess::Running,
             qPrintable(QStringLiteral("the program ended before the browser pass (exit code %1)")
                            .arg(m_process->exitCode())));
    const QList<qint64> running = processesWithEnvironment(m_mark);
    QVERIFY(running.size() >= 3); // the program, the driver, the browser
    const QString profile = profileOf(running);
    QVERIFY2(profile.startsWith(work.filePath("tmp") + '/'), qPrintable(profile));
    QVERIFY(QFileInfo(profile).isDir());

    if (closeWindow)
        QCOMPARE(requestClose(m_xvfb->display(), QString::fromUtf8(Ui_MainWindow::windowTitleText)), 1);
    else
        ::kill(pid_t(m_process->processId()), SIGTERM);
    QVERIFY(m_process->waitForFinished(30000));
    if (closeWindow) {
        QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_process->exitCode(), 0);
    } else {
        QCOMPARE(m_process->exitStatus(), QProcess::CrashExit); // ended by the signal itself
    }
    QVERIFY(!QFile::exists(work.filePath("errorReport.txt")));

    // Helpers of the browser that left its process group (its crash handler) end on their own once
    // the browser is gone; give them a moment.
    QList<qint64> left;
    testsupport::waitFor(
        [&] {
            left = processesWithEnvironment(m_mark);
            return left.isEmpty();
        },
        10000);
    QStringList names;
    for (qint64 pid : left)
        names << QString::number(pid) + ' ' + QString::fromLocal8Bit(commandLine(pid).split('\0').value(0));
    QVERIFY2(left.isEmpty(), qPrintable(names.join(", ")));
    QVERIFY2(!QFileInfo::exists(profile), qPrintable(profile));
    QStringList tmp;
    QDirIterator it(work.filePath("tmp"),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        tmp << it.next();
    QVERIFY2(tmp.isEmpty(), qPrintable(tmp.join(", ")));
}

QTEST_MAIN(TestBrowserExit)
#include "tst_browser_exit.moc"
