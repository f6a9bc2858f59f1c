#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Live processes (not zombies) for which match(pid as text) holds, read from /proc.
template <typename Match>
QList<qint64> liveProcessesWhere(Match match)
{
    QList<qint64> found;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || !match(e))
            continue;
        QFile stat("/proc/" + e + "/stat");
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray s = stat.readAll();
            const int close = s.lastIndexOf(')');
            if (close > 0 && s.mid(close + 2, 1) == "Z")
                continue;
        }
        found.append(pid);
    }
    return found;
}

// Live (not zombie) processes whose command line contains the text.
inline QList<qint64> processesWith(const QByteArray &text)
{
    return liveProcessesWhere([&](const QString &pid) {
        QFile cmd("/proc/" + pid + "/cmdline");
        return cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(text);
    });
}

// Live (not zombie) processes whose environment holds entry ("NAME=value").
inline QList<qint64> processesWithEnvironment(const QByteArray &entry)
{
    return liveProcessesWhere([&](const QString &pid) {
        QFile environ("/proc/" + pid + "/environ");
        return environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry);
    });
}

} // namespace testsupport
