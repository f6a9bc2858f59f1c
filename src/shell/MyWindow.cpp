#include "shell/MyWindow.h"

#include "layout/TextViews.h"
#include "platform/PlatformServices.h"
#include "shell/Comma.h"
#include "shell/ShellTexts.h"
#include "text/TextRules.h"
#include "text/Utf8.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QStatusBar>

#include <cstdio>
#include <stdexcept>

namespace {

const char *const kLastExcelPath = "lastexcel.path";

// The first line of a UTF-8 text file (a byte-order mark dropped), trimmed. Only that line is
// decoded: bytes after its line end may be anything. Throws when the file cannot be read or the
// line is not valid UTF-8.
QString readFirstLineTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // A path is short; a huge file here is not ours, so only its start is looked at.
    const QByteArray bytes = file.read(64 * 1024);
    file.close();
    const std::optional<QString> line = text::firstLineUtf8(bytes);
    if (!line)
        throw std::runtime_error("not UTF-8");
    return text::trimWhiteSpace(*line);
}

// Replaces a file with the UTF-8 bytes of text (no byte-order mark, no line end). Throws on failure.
void writeTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

MyWindow::MyWindow(const net::Settings &settings, platform::PlatformServices &platform)
    : QMainWindow(nullptr), m_settings(settings), m_platform(platform)
{
    setupUi(this);
    showLabelsAsPlainText();
    now_autoKeywords = false;
    now_naverHits = false;
    restoreKEYfile();
    keywords.clear();
    restoreKeywordFile();
    const blogpost::MecabDictChoice dictionary = blogpost::resolveMecabDictDir(m_settings);
    mecab = std::make_unique<blogpost::NounAnalyser>(dictionary.dir);
    std::fprintf(stderr, "%s\n", blogpost::mecabDictLine(dictionary).toLocal8Bit().constData());
    connectSignals();
}

QString MyWindow::comma(const QString &n)
{
    return shell::comma(n);
}

QString MyWindow::comma(qlonglong n)
{
    return shell::comma(n);
}

void MyWindow::connectSignals()
{
    connect(naverHitsPushButton, &QPushButton::clicked, this, &MyWindow::autoKeywords);
    connect(stopCrawlingBTN, &QPushButton::clicked, this, &MyWindow::stopAutoKeywords);
    connect(openfileBtn, &QPushButton::clicked, this, &MyWindow::openfile);
    connect(keytxtopenfileBtn, &QPushButton::clicked, this, &MyWindow::openKEYTXTfile);
    connect(searchBTN, &QPushButton::clicked, this, &MyWindow::searchKeyword);
    connect(search_lineEdit, &QLineEdit::returnPressed, this, &MyWindow::searchKeyword);
    connect(checkPost_BTN, &QPushButton::clicked, this, &MyWindow::checkPost);
    connect(postSearchBTN, &QPushButton::clicked, this, &MyWindow::NpostAnalysis);
    connect(search_lineEdit, &ClickableLineEdit::clicked, search_lineEdit, &QLineEdit::clear);
    connect(postSearch_lineedit, &ClickableLineEdit::clicked, postSearch_lineedit, &QLineEdit::clear);
    connect(limit_lineEdit, &QLineEdit::returnPressed, this, &MyWindow::checkPost);
    connect(postSearch_lineedit, &QLineEdit::returnPressed, this, &MyWindow::NpostAnalysis);
    connect(searchedBlog_tableWidget, &QTableWidget::clicked, this,
            &MyWindow::searchedBlogtablewidget_Clicked);
    connect(kwd_analysis_BTN, &QPushButton::clicked, this, &MyWindow::analizeKeyword);
    connect(kwd_analysis_lineedit, &QLineEdit::returnPressed, this, &MyWindow::analizeKeyword);
    connect(kakaotalkAskBtn, &QPushButton::clicked, this, [this] { openLink(m_settings.chatChannelUrl); });
    connect(usageTipsBTN, &QPushButton::clicked, this, [this] { openLink(m_settings.usageGuideUrl); });
    connect(goDantokBang_BTN, &QPushButton::clicked, this, [this] { openLink(m_settings.groupChatUrl); });
    connect(goP2PTOK_BTN, &QPushButton::clicked, this, [this] { openLink(m_settings.chatChannelUrl); });
    connect(goHomepage_BTN, &QPushButton::clicked, this, [this] { openLink(m_settings.homepageUrl); });
}

void MyWindow::openLink(const QString &link)
{
    m_platform.openUrl(link);
}

void MyWindow::now_working(const QString &type, bool onoff)
{
    if (type == QLatin1String("autokeywords"))
        now_autoKeywords = onoff;
    else if (type == QLatin1String("naverhits"))
        now_naverHits = onoff;
}

void MyWindow::disablebutton()
{
    naverHitsPushButton->setDisabled(true);
}

void MyWindow::ablebutton()
{
    naverHitsPushButton->setDisabled(false);
    statusBar()->showMessage(shell::texts::waitNotice, 3000);
}

void MyWindow::showLabelsAsPlainText()
{
    // Labels show values from pages, replies, files and the user's typing. Read as markup, a page
    // title "<img src=...>" would make the label load a local file as an image. No label of the
    // layout holds markup of its own, but one that did would keep it.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!Qt::mightBeRichText(label->text()))
            label->setTextFormat(Qt::PlainText);
    }
}

void MyWindow::startMessage(const QString &message)
{
    keyword_textBrowser->clear();
    layout::appendPlainLine(keyword_textBrowser, message);
    keyword_textBrowser->append(shell::texts::busyNotice);
    keyword_textBrowser->repaint();
}

// Worker lines carry keywords, suggestions and error texts from outside: never read as markup.
void MyWindow::append_textBrowser(const QString &message)
{
    layout::appendPlainLine(keyword_textBrowser, message);
    keyword_textBrowser->repaint();
}

void MyWindow::openfile()
{
    filename = QFileDialog::getOpenFileName(this, shell::texts::keywordFileCaption, QString(),
                                            shell::texts::keywordFileFilter);
    filepath->setText(filename);
    loadkwdTablewidget();
    // Remembering the choice is a convenience: a failure to write it must not end the process
    // (and with it a running collection), so it is reported in the log and the choice stays.
    try {
        writeTextFile(QString::fromLatin1(kLastExcelPath), filename);
    } catch (const std::exception &error) {
        layout::appendPlainLine(keyword_textBrowser,
                                shell::texts::keywordFileNotRemembered + QString::fromUtf8(error.what()));
    }
}

void MyWindow::restoreKeywordFile()
{
    try {
        const QFileInfo remembered(QString::fromLatin1(kLastExcelPath));
        if (!remembered.isFile())
            return;
        filename = readFirstLineTrimmed(remembered.filePath());
        filepath->setText(filename);
        loadkwdTablewidget();
    } catch (...) {
    }
}
