// The keyword competition page of the main window: start, button animation, end and result view.

#include "shell/MyWindow.h"

#include "competition/AnalizeKeywordRanks.h"
#include "competition/CompetitionTexts.h"
#include "competition/ResultView.h"
#include "shell/Alert.h"
#include "shell/Comma.h"
#include "shell/ErrorHook.h"

#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

namespace texts = competition::texts;

// Starts one analysis and returns at once; the rest arrives through the worker's signals.
// data_results fills the view, and kwd_analysis_BTN_buttonAble ends the run. Of the methods here
// only kwd_analysis_BTN_able clears m_analysisRunning, so the worker has to emit that signal on
// failure too, or later clicks would return at the first check.
void MyWindow::analizeKeyword()
{
    // One analysis at a time: the button text is the visible mark, the flag covers the 300 ms
    // before the first frame and the moment between the result view and the end slot.
    if (m_analysisRunning || kwd_analysis_BTN->text().trimmed() != texts::idleButton)
        return;
    if (inputKEYTXTLabel->text().trimmed() == texts::noKeyLabel) {
        QMessageBox::about(this, texts::noKeyTitle,
                           texts::noKeyTextHead + QStringLiteral("\n\n") + texts::noKeyTextTail);
        return;
    }
    if (kwd_analysis_lineedit->text().isEmpty()) {
        QMessageBox::about(this, texts::noKeywordTitle, texts::noKeywordText);
        return;
    }

    m_analysisRunning = true;
    // Each run begins with the first frame. The timer is made once and reused, which also keeps
    // its timeout connected a single time; a second connection would skip frames.
    ii = 1;
    if (!analize_timer) {
        analize_timer = new QTimer(this);
        analize_timer->setInterval(300);
        connect(analize_timer, &QTimer::timeout, this, &MyWindow::kwdAnalizeBTN_timeout);
    }
    analize_timer->start(300);

    // Results of the previous keyword are removed now, so they cannot be read as belonging to the
    // new one while the worker runs.
    kwd_analysis_MOBILE_tableWidget->clear();
    const QString queryRaw = kwd_analysis_lineedit->text();
    search_kwd_label->setText(queryRaw);
    PC_hits_label->setText(QString());
    mobile_hits_label->setText(QString());
    total_hits_label->setText(QString());
    docuCnt_label->setText(QString());
    ratio_label->setText(QString());

    competition::AnalysisEnvironment env = competition::defaultAnalysisEnvironment();
    env.settings = m_settings;
    // An alert supplied by the default environment is kept; the shell's own fills in only when
    // there is none.
    if (!env.alert)
        env.alert = [](const QString &text) { shell::alert(text); };
    auto *worker = new AnalizeKeywordRanks(queryRaw, KEYfile, env);
    work_analizeKWD_ranks = worker;
    shell::trackWorker(worker);
    connect(worker, &AnalizeKeywordRanks::kwd_analysis_BTN_buttonDisable, this,
            [this] { kwd_analysis_BTN->setDisabled(true); });
    connect(worker, &AnalizeKeywordRanks::kwd_analysis_BTN_buttonAble, this,
            &MyWindow::kwd_analysis_BTN_able);
    connect(worker, &AnalizeKeywordRanks::data_results, this, &MyWindow::write_kwd_analysis_MOBILE_Table);
    // A finished worker is deleted by the GUI thread; a running one is never destroyed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();

    // Setting this after the start is no race: the worker's signals are queued to this thread and
    // handled only after this method has returned, so the end slot clears the text later.
    kwd_analysis_status->setText(texts::runningStatus);
}

// Shows one frame per tick and moves ii on, 1 to 2 to 3 and back to 1, so at 300 ms a full round
// takes 900 ms. Another value of ii leaves the text as it is.
void MyWindow::kwdAnalizeBTN_timeout()
{
    switch (ii) {
    case 1:
        kwd_analysis_BTN->setText(texts::frame1);
        ii = 2;
        break;
    case 2:
        kwd_analysis_BTN->setText(texts::frame2);
        ii = 3;
        break;
    case 3:
        kwd_analysis_BTN->setText(texts::frame3);
        ii = 1;
        break;
    default:
        break;
    }
}

void MyWindow::kwd_analysis_BTN_able()
{
    kwd_analysis_BTN->setDisabled(false);
    // Stopped before the idle text is set, so that no later tick puts a frame back. analizeKeyword
    // compares the button text with exactly this text and would refuse the next click otherwise.
    if (analize_timer)
        analize_timer->stop();
    kwd_analysis_BTN->setText(texts::idleButton);
    kwd_analysis_status->setText(QString());
    m_analysisRunning = false;
}

// Shows the result and ends the animation, but leaves m_analysisRunning set: the button already
// looks idle here, yet a new run is accepted only after kwd_analysis_BTN_able.
void MyWindow::write_kwd_analysis_MOBILE_Table(const competition::KeywordAnalysisResult &result_data)
{
    competition::showKeywordAnalysis(result_data,
                                     {kwd_analysis_MOBILE_tableWidget, postTypeRank_tablewidget,
                                      PC_hits_label, mobile_hits_label, total_hits_label, docuCnt_label,
                                      ratio_label},
                                     [](const QString &text) { return MyWindow::comma(text); });
    if (analize_timer)
        analize_timer->stop();
    kwd_analysis_BTN->setText(texts::idleButton);
    kwd_analysis_status->setText(QString());
    statusBar()->showMessage(texts::doneStatus, 10000);
}
