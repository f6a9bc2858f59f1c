/*
 * Turns the HTML of a result page into a short list of posts, adds up the noun counts of several
 * posts, and shows both results in two-column tables. findTopPosts picks the posts, and
 * fillFoundPostTable stores each full link beside the shortened text so that foundPostLink can
 * read it back from a row. sumNounLists gives the totals that fillNounTable writes. That function
 * sets no row count itself, so prepareNounTable has to run first with enough rows. No state is
 * kept between calls except the two selectors, which are built once.
 */
#include "blogpost/TopBlogSearch.h"

#include "blogpost/BlogpostTexts.h"
#include "html/FirstBelowEach.h"
#include "html/HtmlDocument.h"
#include "layout/resultTableStyle.h"

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace blogpost {

namespace {

const html::Selector &blockSelector()
{
    // Built on the first call and reused afterwards, so the selector text is parsed once and not
    // for each page.
    static const html::Selector selector(QStringLiteral("div[id^=\"fdr-\"] > div > div > div > div"));
    return selector;
}

const html::Selector &titleSelector()
{
    // The child combinator after "a" matters: findTopPosts takes the parent of a match as the link
    // element without checking its tag.
    static const html::Selector selector(
        QStringLiteral("a > span.sds-comps-text.sds-comps-text-ellipsis.sds-comps-text-ellipsis-1"
                       ".sds-comps-text-type-headline1.sds-comps-text-weight-sm"));
    return selector;
}

void styleResultTable(QTableWidget *table)
{
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(resultTableHeaderStyle);
}

} // namespace

QList<FoundPost> findTopPosts(const QString &pageText, const net::Settings &settings)
{
    QList<FoundPost> posts;
    QList<html::Element> blocks;
    try {
        // Only the parsing and selecting sit in the try block, so a refused page ends as an empty
        // list, the same result as a page without posts.
        blocks = html::HtmlDocument(pageText).select(blockSelector());
    } catch (const html::DocumentRefused &) {
        return posts; // a page the HTML layer refuses has no result blocks
    }
    // Blocks can nest: one walk finds each block's title instead of a search below every block.
    const QList<html::Element> titles =
        html::firstBelowEach(blocks, [](const html::Element &e) { return e.matches(titleSelector()); });
    for (const html::Element &title : titles) {
        // Tested before each append: with maxFoundPosts at 11 the loop goes on while 10 posts are
        // held and stops once there are 11. Skipped titles do not use up a place.
        if (posts.size() > maxFoundPosts - 1)
            break;
        // A block without a matching headline yields an empty element here, which has no parent to
        // ask for.
        if (!title)
            continue;
        const html::Element anchor = title.parent();
        if (!anchor.hasAttribute(QStringLiteral("href")))
            continue;
        const QString link = anchor.attribute(QStringLiteral("href"));
        // The host may stand anywhere in the link, so a longer host name that contains it passes
        // as well.
        if (!link.contains(settings.blogHost))
            continue;
        posts.append({title.text(), link});
    }
    return posts;
}

QString shortenedLink(const QString &link, const net::Settings &settings)
{
    // Works on a copy because remove() edits in place. A link without the mobile prefix comes back
    // unchanged.
    QString shown = link;
    shown.remove(QStringLiteral("https://") + settings.blogMobileHost + QLatin1Char('/'));
    return shown;
}

TotalCounter sumNounLists(const QList<NounFrequencyList> &lists)
{
    TotalCounter totals;
    // Maps each noun to its position in totals. The positions hold only while totals grows at its
    // end, so the map must not be used after the sort below.
    QHash<QString, int> index;
    for (const NounFrequencyList &list : lists) {
        for (const auto &pair : list) {
            const auto it = index.constFind(pair.first);
            if (it == index.constEnd()) {
                // The size before the append is the position the new entry is about to get, so
                // these two lines must keep their order.
                index.insert(pair.first, totals.size());
                totals.append({pair.first, pair.second});
            } else {
                totals[*it].second += pair.second;
            }
        }
    }
    // Equal totals stay in first-seen order. For example, the lists (a 2, b 3) and (b 1, c 2) add
    // up to a 2, b 4, c 2 and come out as b 4, a 2, c 2.
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return totals;
}

QString searchDoneMessage(int unread, int unanalysed)
{
    // The parts are collected first so that the joining text appears only when both counts are
    // above zero. With unread 2 and unanalysed 0, the message has one part between head and tail
    // and no joiner.
    QStringList parts;
    if (unread > 0)
        parts << texts::unreadPosts + QString::number(unread);
    if (unanalysed > 0)
        parts << texts::unanalysedPosts + QString::number(unanalysed);
    if (parts.isEmpty())
        return texts::searchDone;
    return texts::searchDone + texts::skippedPostsHead + parts.join(texts::skippedPostsJoin) +
           texts::skippedPostsTail;
}

void fillFoundPostTable(QTableWidget *table, const QList<FoundPost> &posts, const net::Settings &settings)
{
    table->setColumnCount(2);
    // Rows and columns must exist before the labels and items are set. The table takes ownership
    // of the items passed to setItem.
    table->setRowCount(posts.size());
    styleResultTable(table);
    table->setHorizontalHeaderLabels({texts::headerTitle, texts::headerAddress});
    table->setColumnWidth(0, 290);
    for (int row = 0; row < posts.size(); ++row) {
        auto *title = new QTableWidgetItem(posts.at(row).title);
        auto *link = new QTableWidgetItem(shortenedLink(posts.at(row).link, settings));
        title->setData(fullLinkRole, posts.at(row).link);
        link->setData(fullLinkRole, posts.at(row).link);
        table->setItem(row, 0, title);
        table->setItem(row, 1, link);
    }
}

QString foundPostLink(const QTableWidget *table, int row)
{
    // item() gives null for a row outside the table or a cell never filled, and that becomes the
    // empty string.
    const QTableWidgetItem *item = table->item(row, 1);
    return item ? item->data(fullLinkRole).toString() : QString();
}

void prepareNounTable(QTableWidget *table, int rows)
{
    table->setColumnCount(2);
    table->setRowCount(rows);
    styleResultTable(table);
    table->setHorizontalHeaderLabels({texts::headerNoun, texts::headerTotal});
    table->setColumnWidth(0, 310);
    table->setColumnWidth(1, 130);
    table->verticalScrollBar()->setValue(0);
    // Paints at once instead of waiting for the event loop, so the emptied view shows even if the
    // caller keeps the thread busy next.
    table->repaint();
}

void fillNounTable(QTableWidget *table, const TotalCounter &totals)
{
    // With sorting on, a row could move as soon as its sorted cell is set, and the second cell
    // would then land in another row.
    table->setSortingEnabled(false);
    for (int row = 0; row < totals.size(); ++row) {
        auto *noun = new QTableWidgetItem(totals.at(row).first);
        auto *count = new QTableWidgetItem(QString::number(totals.at(row).second));
        noun->setTextAlignment(Qt::AlignCenter);
        count->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, 0, noun);
        table->setItem(row, 1, count);
    }
    // Switching sorting on sorts immediately by the header's current column and order, so the rows
    // may leave the order of totals.
    table->setSortingEnabled(true);
}

} // namespace blogpost
