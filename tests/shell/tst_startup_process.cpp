// The whole program as a child process, each run in a fresh working directory, against a fake
// version and download service, with a private X server for its windows.
#include "TestSigningKey.h"
#include "layout/mainUI.h"
#include "support/FakeHttpServer.h"
#include "support/ProcessGuard.h"
#include "support/Processes.h"
#include "support/Waits.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "support/XActivation.h"

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

const QString kMainTitle = QString::fromUtf8(Ui_MainWindow::windowTitleText);

// The test's own X client: makes windows and finds and closes the program's.
class XClient
{
public:
    explicit XClient(const QString &display) : m_display(XOpenDisplay(display.toLocal8Bit().constData())) {}
    ~XClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }

    Window makeWindow(const QString &title, bool show)
    {
        const Window window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 120, 80, 0, 0, 0);
        const QByteArray bytes = title.toUtf8();
        XChangeProperty(m_display, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        if (show)
            XMapWindow(m_display, window);
        XSync(m_display, False);
        return window;
    }

    // The viewable top-level windows whose title contains text.
    QList<Window> viewableWithTitle(const QString &text)
    {
        QList<Window> found;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            if (title(children[i]).contains(text))
                found << children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    // The viewable child of the root window at the top of the stack.
    Window topmostViewable()
    {
        Window top = 0;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return top;
        for (unsigned int i = 0; i < count; ++i) { // bottom of the stack first
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
                top = children[i];
        }
        if (children)
            XFree(children);
        return top;
    }

    Window focus() { return xtest::inputFocus(m_display); }

    // From now on, client messages sent to the root window (as window managers receive them).
    void watchRoot()
    {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }

    QList<xtest::ActivationRequest> activationRequests() { return xtest::activationRequests(m_display); }

    void requestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    Atom atom(const char *name) { return XInternAtom(m_display, name, False); }

    QString title(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        QString text;
        if (XGetWindowProperty(m_display, window, atom("_NET_WM_NAME"), 0, 4096, False, AnyPropertyType,
                               &type, &format, &items, &after, &data) == Success &&
            data) {
            text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
        }
        if (data)
            XFree(data);
        return text;
    }

    Display *m_display;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStartupProcess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionDecidesTheFirstWindow_data();
    void versionDecidesTheFirstWindow();
    void guardEndsASecondLaunch_data();
    void guardEndsASecondLaunch();
    void hiddenWindowDoesNotCount();
    void secondRealInstanceExits();
    void secondStartBringsTheWindowForward();
    void missingDictionaryEndsWithReport();
    void badInstallerSignatureEndsWithReport();

private:
    QStringList settingsArgs() const;
    void startProgram(const QStringList &extraArgs = {}, const QString &program = QString());
    bool waitForWindow(const QString &title, int timeoutMs = 60000);
    void closeWindow(const QString &title);
    void serveVersion(int status, const QByteArray &body);
    void serveInstaller();

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<TestSigningKey> m_key;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<testsupport::ChildProcess> m_process;
    QByteArray m_errors; // what the program wrote on standard error
    net::Settings m_fake;
};

void TestStartupProcess::initTestCase()
{
    m_key = std::make_unique<TestSigningKey>();
}

// Each case has an X server of its own, started afresh: nothing a case leaves on screen, and no
// focus or window state, reaches the next one.
void TestStartupProcess::init()
{
    m_xvfb = std::make_unique<XvfbServer>();
    if (!m_xvfb->isRunning())
        QSKIP(qPrintable("no X server for the process tests: " + m_xvfb->error()));
    m_x = std::make_unique<XClient>(m_xvfb->display());
    QVERIFY(m_x->isOpen());
    m_server = std::make_unique<FakeHttpServer>(FakeHttpServer::Tls::Trusted);
    m_fake = testsupport::fakeSettings(*m_server);
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void TestStartupProcess::cleanup()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    // The program's standard error is kept for the checks; show it when a case failed.
    if (m_process && QTest::currentTestFailed())
        qWarning().noquote() << "program's standard error:\n" + QString::fromLocal8Bit(m_errors);
    m_errors.clear();
    m_process.reset();
    m_server.reset();
    m_x.reset();
    m_xvfb.reset();
    // Whatever the program started and left (an installer, a second start) ends here.
    testsupport::endMarkedProcesses();
}

QStringList TestStartupProcess::settingsArgs() const
{
    QStringList args{"--version-url=" + m_fake.versionServiceUrl,
                     "--download-url=" + m_fake.downloadServiceUrl,
                     "--ca-file=" + m_fake.caFile,
                     "--public-key=" + m_key->publicKeyBase64(),
                     "--mecab-dict=" TESSARO_BINARY_DIR "/tests/mecab-fixture-dic",
                     // No case here waits on the limit; a TLS handshake beside a full test run can be slow.
                     "--total-timeout-ms=30000",
                     "--link=https://links.example.test/"};
    for (const QString &route : m_fake.connectTo)
        args << "--connect-to=" + route;
    return args;
}

void TestStartupProcess::startProgram(const QStringList &extraArgs, const QString &program)
{
    m_process = std::make_unique<testsupport::ChildProcess>();
    m_process->setWorkingDirectory(m_work->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_xvfb->display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    connect(m_process.get(), &QProcess::readyReadStandardError, this,
            [this] { m_errors += m_process->readAllStandardError(); });
    m_process->start(program.isEmpty() ? QStringLiteral(TESSARO_TESTAPP) : program,
                     settingsArgs() + extraArgs);
    QVERIFY(m_process->waitForStarted(10000));
}

bool TestStartupProcess::waitForWindow(const QString &title, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (!m_x->viewableWithTitle(title).isEmpty())
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        QTest::qWait(100);
    }
    return false;
}

void TestStartupProcess::closeWindow(const QString &title)
{
    for (Window window : m_x->viewableWithTitle(title))
        m_x->requestClose(window);
}

void TestStartupProcess::serveVersion(int status, const QByteArray &body)
{
    m_server->setReply("/version/quorvel", FakeReply::withStatus(status, body));
}

void TestStartupProcess::serveInstaller()
{
    const QByteArray marker = QDir(m_work->path()).absoluteFilePath("installer.marker").toUtf8();
    const QByteArray script =
        "#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker + ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n";
    m_server->setReply("/tessaroTools/setup.exe", FakeReply::withStatus(200, script));
    m_server->setReply("/tessaroTools/setup.exe.sig",
                       FakeReply::withStatus(200, m_key->sign(script).toBase64()));
}

void TestStartupProcess::versionDecidesTheFirstWindow_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<bool>("update");

    QTest::newRow("same version") << 200 << QByteArray(R"({"version":"1.22.8"})") << false << false;
    QTest::newRow("newer") << 200 << QByteArray(R"({"version":"1.22.9"})") << false << true;
    QTest::newRow("older") << 200 << QByteArray(R"({"version":"1.22.7"})") << false << true;
    QTest::newRow("trailing blank") << 200 << QByteArray(R"({"version":"1.22.8 "})") << false << true;
    QTest::newRow("error status naming the same version")
        << 500 << QByteArray(R"({"version":"1.22.8"})") << false << false;
    QTest::newRow("service unreachable") << 200 << QByteArray() << true << false;
}

void TestStartupProcess::versionDecidesTheFirstWindow()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, unreachable);
    QFETCH(bool, update);

    serveVersion(status, body);
    serveInstaller();
    if (unreachable)
        startProgram({"--version-url=https://127.0.0.1:1"});
    else
        startProgram();

    if (!update) {
        QVERIFY2(waitForWindow(kMainTitle), "the main window did not appear");
        QCOMPARE(m_server->requestCount(), unreachable ? 0 : 1);
        closeWindow(kMainTitle);
    } else {
        const QString marker = QDir(m_work->path()).absoluteFilePath("installer.marker");
        QVERIFY2(testsupport::waitFor([&] { return QFile::exists(marker); }, 60000), "the installer did not run");
        QCOMPARE(readFile(marker), QByteArray("/silent|"));
        // Shown again after the constructor closed it.
        QVERIFY2(waitForWindow(QStringLiteral("MainWindow")), "the update window is not on screen");
        QVERIFY(m_x->viewableWithTitle(kMainTitle).isEmpty());
        // The installer can write its marker before the constructor has closed and the program
        // shown the window again: a close request that lands on the first showing is undone.
        // Ask again until the program has ended.
        for (int i = 0; i < 60 && m_process->state() != QProcess::NotRunning; ++i) {
            closeWindow(QStringLiteral("MainWindow"));
            m_process->waitForFinished(500);
        }
    }
    QVERIFY(m_process->state() == QProcess::NotRunning || m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 0);

    // The main window loads the dictionary and says once which one; the update window loads none.
    m_errors += m_process->readAllStandardError();
    QCOMPARE(m_errors.count("noun analyser:"), update ? 0 : 1);
    const QByteArray dictLine = "noun analyser: MeCab dictionary " TESSARO_BINARY_DIR
                                "/tests/mecab-fixture-dic (set in the settings)";
    QCOMPARE(m_errors.split('\n').count(dictLine), update ? 0 : 1);
    QVERIFY(!QFile::exists(m_work->filePath("errorReport.txt")));
}

void TestStartupProcess::guardEndsASecondLaunch_data()
{
    QTest::addColumn<bool>("withCompanion");
    QTest::newRow("with the companion program") << true;
    QTest::newRow("without the companion program") << false;
}

void TestStartupProcess::guardEndsASecondLaunch()
{
    QFETCH(bool, withCompanion);

    // A copy of the program in a folder of its own, with or without "activator" beside it.
    QTemporaryDir bin;
    const QString program = bin.filePath("tessaro_testapp");
    QVERIFY(QFile::copy(QStringLiteral(TESSARO_TESTAPP), program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString companionMarker = m_work->filePath("activator.marker");
    if (withCompanion) {
        QFile companion(bin.filePath("activator"));
        QVERIFY(companion.open(QIODevice::WriteOnly));
        companion.write("#!/bin/sh\ntouch '" + companionMarker.toUtf8() + "'\n");
        companion.close();
        QVERIFY(companion.setPermissions(companion.permissions() | QFileDevice::ExeOwner));
    }

    serveVersion(200, R"({"version":"1.22.8"})");
    m_x->makeWindow(QStringLiteral("abc ") + kMainTitle + QStringLiteral(" DEF - Browser"), true);
    startProgram({}, program);
    QVERIFY(m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 0);
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(QFile::exists(companionMarker), withCompanion);
    QVERIFY(!QFile::exists(m_work->filePath("errorReport.txt")));
    QCOMPARE(m_x->viewableWithTitle(kMainTitle).size(), 1); // only the test's own window
}

void TestStartupProcess::hiddenWindowDoesNotCount()
{
    serveVersion(200, R"({"version":"1.22.8"})");
    m_x->makeWindow(kMainTitle, false);
    startProgram();
    QVERIFY2(waitForWindow(kMainTitle), "the hidden window stopped the start");
    QCOMPARE(m_server->requestCount(), 1);
    closeWindow(kMainTitle);
    QVERIFY(m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitCode(), 0);
}

void TestStartupProcess::secondRealInstanceExits()
{
    serveVersion(200, R"({"version":"1.22.8"})");
    startProgram();
    QVERIFY(waitForWindow(kMainTitle));

    testsupport::ChildProcess second;
    QTemporaryDir otherWork;
    second.setWorkingDirectory(otherWork.path());
    second.setProcessEnvironment(m_process->processEnvironment());
    second.start(QStringLiteral(TESSARO_TESTAPP), settingsArgs());
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(m_x->viewableWithTitle(kMainTitle).size(), 1);

    closeWindow(kMainTitle);
    QVERIFY(m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitCode(), 0);
}

// The program beside its companion, as the build places them: a second start brings the running
// main window to the front and ends.
void TestStartupProcess::secondStartBringsTheWindowForward()
{
    serveVersion(200, R"({"version":"1.22.8"})");
    startProgram();
    QVERIFY(waitForWindow(kMainTitle));
    const QList<Window> mains = m_x->viewableWithTitle(kMainTitle);
    QCOMPARE(mains.size(), 1);
    const Window main = mains.first();
    // Another program's window opened over it.
    const Window other = m_x->makeWindow(QStringLiteral("다른 프로그램"), true);
    QCOMPARE(m_x->topmostViewable(), other);

    QTemporaryDir bin;
    for (const QString &file : {QStringLiteral(TESSARO_TESTAPP), QStringLiteral(TESSARO_ACTIVATOR)}) {
        const QString copy = bin.filePath(QFileInfo(file).fileName());
        QVERIFY(QFile::copy(file, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
    }
    m_x->watchRoot();
    testsupport::ChildProcess second;
    QTemporaryDir otherWork;
    second.setWorkingDirectory(otherWork.path());
    second.setProcessEnvironment(m_process->processEnvironment());
    second.start(bin.filePath(QStringLiteral("tessaro_testapp")), settingsArgs());
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(m_x->viewableWithTitle(kMainTitle), mains);

    // Asked of the window manager, and (there is none here) done at once: on top, with the focus.
    QCOMPARE(m_x->activationRequests(), (QList<xtest::ActivationRequest>{{main, 2L}}));
    QCOMPARE(m_x->topmostViewable(), main);
    QCOMPARE(m_x->focus(), main);

    closeWindow(kMainTitle);
    QVERIFY(m_process->waitForFinished(30000));
    QCOMPARE(m_process->exitCode(), 0);
}

void TestStartupProcess::missingDictionaryEndsWithReport()
{
    serveVersion(200, R"({"version":"1.22.8"})");
    const QString missing = m_work->filePath("no-dictionary-here");
    startProgram({"--mecab-dict=" + missing});
    QVERIFY(m_process->waitForFinished(60000));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 1);
    const QString report = QString::fromUtf8(readFile(m_work->filePath("errorReport.txt")));
    QVERIFY2(report.contains(missing), qPrintable(report));
    QVERIFY(!report.endsWith('\n'));
    QVERIFY(m_x->viewableWithTitle(kMainTitle).isEmpty());
}

void TestStartupProcess::badInstallerSignatureEndsWithReport()
{
    serveVersion(200, R"({"version":"1.23.0"})");
    serveInstaller();
    m_server->setReply("/tessaroTools/setup.exe.sig",
                       FakeReply::withStatus(200, m_key->sign("something else").toBase64()));
    startProgram();
    QVERIFY(m_process->waitForFinished(60000));
    QCOMPARE(m_process->exitCode(), 1);
    const QString report = QString::fromUtf8(readFile(m_work->filePath("errorReport.txt")));
    QVERIFY2(report.startsWith("<class 'shell::InstallerAuthenticityError'>, "), qPrintable(report));
    QVERIFY(!QFile::exists(m_work->filePath("setup.exe")));
    // An installer the program had started would still run in its folder now, or would have
    // written its marker: the program has ended, so anything it started has been started.
    const QString folder = QDir(m_work->path()).canonicalPath();
    QVERIFY(testsupport::liveProcessesWhere([&folder](const QString &pid) {
                return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath() == folder;
            }).isEmpty());
    QVERIFY(!QFile::exists(m_work->filePath("installer.marker")));
}

QTEST_MAIN(TestStartupProcess)
#include "tst_startup_process.moc"
