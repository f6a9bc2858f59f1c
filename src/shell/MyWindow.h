#pragma once

#include "blogpost/NounAnalyser.h"
#include "blogpost/NounFrequency.h"
#include "blogpost/OwnPostChecker.h"
#include "competition/AnalysisResult.h"
#include "layout/mainUI.h"
#include "net/Settings.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>

#include <memory>
#include <optional>

class QTimer;

namespace platform {
class PlatformServices;
}

// The main window's layout class under the name the shell uses for it.
using form_class = Ui_MainWindow;

// The main window controller: every widget of the layout is a member under its object name.
// Built once by start-up; the settings and the platform services are handed in so tests can
// point them at fakes (the platform object must outlive the window).
class MyWindow : public QMainWindow, public form_class
{
    Q_OBJECT
public:
    MyWindow(const net::Settings &settings, platform::PlatformServices &platform);

    // Grouping of number texts with ",": see shell::comma.
    static QString comma(const QString &n);
    static QString comma(qlonglong n);

    // Busy flags: what the collection and the volumes worker last reported.
    bool now_autoKeywords = false;
    bool now_naverHits = false;

    // The key file's path; the empty text means no key file.
    QString KEYfile;
    QString client_id;
    QString client_secret;

    // Target keywords (texts; from a workbook also numbers, or one entry without a value) and the
    // keyword-file path last chosen or restored.
    QVariantList keywords;
    QString filename;

    // The noun analyser, made during construction; construction fails when it cannot be made.
    std::unique_ptr<blogpost::NounAnalyser> mecab;

    // Blog post analysis: the noun totals of the last completed top-blog search (none before the
    // first), the address taken by the last click on the found-post table, and the noun
    // frequency list of one post's body text (throws when the post cannot be fetched or read).
    std::optional<blogpost::TotalCounter> total_counter;
    QString blogPostUrl;
    blogpost::NounFrequencyList checkNouns(const QString &url);

    // The most recently started worker of each kind; none at first.
    QPointer<QThread> work_autokeywords;
    QPointer<QThread> work_naverhits;
    QPointer<QThread> work_analizeKWD_ranks;

    // Keyword competition analysis: the next animation frame (1 to 3) and the animation timer
    // (made at the first start).
    int ii = 1;
    QTimer *analize_timer = nullptr;

    const net::Settings &settings() const { return m_settings; }
    platform::PlatformServices &platformServices() const { return m_platform; }

public slots:
    // Worker reports.
    void now_working(const QString &type, bool onoff);
    void disablebutton();
    void ablebutton();
    void startMessage(const QString &message);
    void append_textBrowser(const QString &message);

    // Keyword file.
    void openfile();
    void loadkwdTablewidget();

    // Key file.
    void openKEYTXTfile();
    QString checkKEYfile();

    // Keyword collection and search volumes.
    void autoKeywords();
    void stopAutoKeywords();
    void naverHits();

    // Keyword competition analysis.
    void analizeKeyword();
    void kwdAnalizeBTN_timeout();
    void kwd_analysis_BTN_able();
    void write_kwd_analysis_MOBILE_Table(const competition::KeywordAnalysisResult &result_data);

    // Blog post analysis.
    void searchKeyword();
    void checkPost();
    void NpostAnalysis();
    void searchedBlogtablewidget_Clicked();

private:
    // Every label of the window shows its text as plain text, never as markup.
    void showLabelsAsPlainText();
    void restoreKEYfile();
    void restoreKeywordFile();
    // Every row of column A of the workbook's active sheet into keywords (start and hand-over);
    // false, with the log lines and the table cleared where it applies, when there is none.
    bool readColumnAKeywords(const QString &path);
    void connectSignals();
    void openLink(const QString &link);

private slots:
    // At the end of a volumes run (its busy flag cleared): the lines of what the collection before
    // it could not do, which the run's restart of the log had taken out of sight.
    void writeVolumesClosingLines(const QString &type, bool onoff);

private:
    net::Settings m_settings;
    platform::PlatformServices &m_platform;
    // Receives the reports of the running collection; deleted at a forced stop, so that nothing
    // the stopped worker still sends is acted upon.
    QPointer<QObject> m_collectionReports;
    // What the running or last collection could not do (its failure lines), and the same lines
    // waiting for the end of the volumes run it handed over to.
    QStringList m_collectionFailures;
    QStringList m_volumesClosingLines;
    // True from a start of the keyword analysis until its end slot: refuses a second start even
    // before the first animation frame replaces the idle button text.
    bool m_analysisRunning = false;
};
