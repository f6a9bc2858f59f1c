#pragma once

#include <QString>

// Header style of every result table (keyword table, competition tables, found posts, nouns).
inline const QString resultTableHeaderStyle =
    QStringLiteral("QHeaderView::section {background-color:#404040;color:#FFFFFF;}");
