#pragma once

#include "blogpost/NounFrequency.h"
#include "blogpost/OwnPostChecker.h"
#include "net/Settings.h"

#include <QList>
#include <QString>
#include <qnamespace.h>

class QTableWidget;

namespace blogpost {

// One post of the blog-tab result page: its title element's text (untrimmed)
// and its link as the page gives it.
struct FoundPost
{
    QString title;
    QString link;
    bool operator==(const FoundPost &o) const { return title == o.title && link == o.link; }
};

// The most posts the found-post table lists.
constexpr int maxFoundPosts = 11;

// The blog posts of a blog-tab result page, in page order, at most
// maxFoundPosts: blocks whose headline title sits in a link containing the blog
// service host (links on the mobile host pass too).
QList<FoundPost> findTopPosts(const QString &pageText, const net::Settings &settings);

// The link as the found-post table shows it: every "https://" + mobile host + "/" removed.
QString shortenedLink(const QString &link, const net::Settings &settings);

// Sums the posts' frequency lists into totals kept in first-insertion order
// (posts in found order, each post in its list's order), then sorts them by
// total, highest first, with a stable sort.
TotalCounter sumNounLists(const QList<NounFrequencyList> &lists);

// The status text of a completed search: the fixed text, then how many found
// posts could not be fetched or read (unread) and how many the analyser could
// not read (unanalysed), each part only when it is not 0.
QString searchDoneMessage(int unread, int unanalysed);

// Role under which the found-post table keeps each row's full link.
constexpr int fullLinkRole = Qt::UserRole + 1;

// Columns, headers and rows of the found-post table: titles in column 0, the
// shortened links in column 1; both items of a row keep the full link under fullLinkRole.
void fillFoundPostTable(QTableWidget *table, const QList<FoundPost> &posts, const net::Settings &settings);

// The full link of a row of the found-post table; empty when the row has none.
QString foundPostLink(const QTableWidget *table, int row);

// Columns, headers and row count of the noun table, scrolled to the top and repainted.
void prepareNounTable(QTableWidget *table, int rows);

// Fills the noun table with sorting off, centred cells, then switches sorting on.
void fillNounTable(QTableWidget *table, const TotalCounter &totals);

} // namespace blogpost
