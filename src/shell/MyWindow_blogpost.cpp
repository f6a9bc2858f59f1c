// The slots of the posting helper and the post analysis pages.

#include "shell/MyWindow.h"

#include "blogpost/BlogpostTexts.h"
#include "blogpost/ForbiddenWords.h"
#include "blogpost/OwnPostChecker.h"
#include "blogpost/PostAnalysis.h"
#include "blogpost/PostText.h"
#include "blogpost/TopBlogSearch.h"
#include "competition/BlogTabSearch.h"
#include "layout/TextViews.h"
#include "net/Links.h"
#include "platform/PlatformServices.h"
#include "shell/Alert.h"
#include "text/Numbers.h"

#include <QScrollBar>
#include <QStatusBar>

#include <exception>
#include <new>

namespace texts = blogpost::texts;

// Lends this window's analyser and settings to the free function. Its exceptions pass through, and
// searchKeyword() sorts the failed posts by them.
blogpost::NounFrequencyList MyWindow::checkNouns(const QString &url)
{
    return blogpost::checkNouns(url, *mecab, m_settings);
}

// Runs the whole top-blog search within the slot: fetches the result page, lists its posts, counts
// each post's nouns, then sums and shows them. total_counter is replaced only near the end, so a
// failed page fetch empties the tables but leaves the earlier totals for checkPost().
void MyWindow::searchKeyword()
{
    searchedBlog_tableWidget->clear();
    nounCollect_tableWidget->clear();
    prohibitedAndduplicardNouns->clear();
    notUsedNouns->clear();
    // Set before the work starts; the slot replaces it later if the page cannot be fetched or some
    // posts were left out.
    statusBar()->showMessage(texts::searchDone);

    const QString keyword = search_lineEdit->text();
    QString page;
    try {
        page = competition::searchBlogTab(keyword, m_settings);
    } catch (const std::exception &) {
        statusBar()->showMessage(texts::searchNetworkError);
        return;
    }

    const QList<blogpost::FoundPost> posts = blogpost::findTopPosts(page, m_settings);
    blogpost::fillFoundPostTable(searchedBlog_tableWidget, posts, m_settings);
    nounCollect_tableWidget->setSortingEnabled(true);

    // A post that cannot be fetched or read, or whose text the analyser cannot read, is left out
    // and counted; the others still count.
    QList<blogpost::NounFrequencyList> lists;
    // With five posts, one failing to download and one failing in the analyser, lists ends up with
    // three entries and both counters at 1.
    int unread = 0;
    int unanalysed = 0;
    for (const blogpost::FoundPost &post : posts) {
        try {
            lists.append(checkNouns(post.link));
        } catch (const blogpost::NounAnalysisError &) {
            ++unanalysed;
        } catch (const std::bad_alloc &) {
            // The post was too large to read or analyse in the memory there is.
            ++unanalysed;
        } catch (const std::exception &) {
            // std::bad_alloc derives from std::exception, so its handler has to stay above this
            // one; otherwise a lack of memory would be counted as an unread post.
            ++unread;
        }
    }

    const blogpost::TotalCounter totals = blogpost::sumNounLists(lists);
    blogpost::prepareNounTable(nounCollect_tableWidget, totals.size());
    // Stored even when no post could be read: the optional then holds empty totals, which differs
    // from no search having been completed.
    total_counter = totals;
    blogpost::fillNounTable(nounCollect_tableWidget, *total_counter);
    if (unread > 0 || unanalysed > 0)
        statusBar()->showMessage(blogpost::searchDoneMessage(unread, unanalysed));
}

void MyWindow::searchedBlogtablewidget_Clicked()
{
    const QModelIndex index = searchedBlog_tableWidget->currentIndex();
    if (!index.isValid())
        return;
    // The table shows mobile links shortened; both clicks use the full link kept in the row.
    const QString link = blogpost::foundPostLink(searchedBlog_tableWidget, index.row());
    // Column 1 analyses the post inside the program and column 0 opens it in the browser; clicks
    // on other columns do nothing.
    if (index.column() == 1) {
        blogPostUrl = link;
        // NpostAnalysis() takes its address from this field, not from blogPostUrl, so the field
        // must be filled before the call below.
        postSearch_lineedit->setText(blogPostUrl);
        statusBar()->showMessage(blogPostUrl + texts::analysedSuffix, 3000);
        tabWidget->setCurrentIndex(2);
        NpostAnalysis();
    } else if (index.column() == 0) {
        blogPostUrl = link;
        // The link comes from the search page: only a web link goes to the browser.
        if (net::isWebLink(blogPostUrl))
            platformServices().openUrl(blogPostUrl);
        else
            statusBar()->showMessage(texts::badAddressAlert, 3000);
    }
}

void MyWindow::checkPost()
{
    const auto limitword = text::readWholeNumber(limit_lineEdit->text());
    // Without a readable whole number nothing is checked, and the results of an earlier check stay
    // on display.
    if (!limitword) {
        shell::alert(texts::limitAlert);
        return;
    }
    blogpost::OwnPostReport report;
    try {
        report = blogpost::checkOwnPost(posting->toPlainText(), *limitword, *mecab, total_counter,
                                        blogpost::forbiddenWords);
    } catch (const std::bad_alloc &) {
        // Puts the out-of-memory text where the first part of the findings would be, so that the
        // display call below serves both cases.
        report = {{texts::checkOutOfMemory}, {}};
    }
    blogpost::showOwnPostReport(report, prohibitedAndduplicardNouns, notUsedNouns);
}

void MyWindow::NpostAnalysis()
{
    // Only the two text views are emptied up front; the labels keep their values until an analysis
    // brings new ones.
    textBrowser_2->clear();
    usedNounatPost_textBrowser->clear();
    const blogpost::PostAnalysis analysis =
        blogpost::analysePost(postSearch_lineedit->text(), *mecab, m_settings);
    // An alert ends the slot before any progress or noun line is written, so both views stay
    // empty.
    if (!analysis.alert.isEmpty()) {
        shell::alert(analysis.alert);
        return;
    }
    // Nothing is repainted before the slot returns, so the order of these updates is not seen.
    for (const QString &line : analysis.progress)
        layout::appendPlainLine(textBrowser_2, line);
    for (const QString &line : analysis.nounLines)
        layout::appendPlainLine(usedNounatPost_textBrowser, line);
    // Labels are optional in the result: without them the lines above are still shown, and the
    // label texts and scroll position are left alone.
    if (const auto &v = analysis.labels) {
        blogURLeLabel->setText(v->blogurl);
        postTitleLabel->setText(v->posttitle);
        updatedDateLabel->setText(v->postupdated);
        LetterCntLabel->setText(v->letterCnt);
        imageCntLabel->setText(v->imageCnt);
        queteCntLabel->setText(v->quoteCnt);
        movieCntLabel->setText(v->movieCnt);
        blogNameLabel->setText(v->blogName);
        blogOpenDate->setText(v->blogOpenDay);
        totalPostCntLabel->setText(v->totalPostsCnt);
        // value() gives an empty text for an index past the end, so with three visitor entries the
        // last two labels are blanked instead of the access failing.
        visitor->setText(v->visitors.value(0));
        visitor_2->setText(v->visitors.value(1));
        visitor_3->setText(v->visitors.value(2));
        visitor_4->setText(v->visitors.value(3));
        visitor_5->setText(v->visitors.value(4));
        // Appending lines can leave the view scrolled to its end; this brings the first noun line
        // back into sight.
        usedNounatPost_textBrowser->verticalScrollBar()->setValue(0);
    }
}
