#pragma once

// Debian's own interpreter with python3-openpyxl: the independent reader and maker of workbooks.
// The first python3 on PATH may be another installation without openpyxl, so the path is fixed.

#include "support/ProcessGuard.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace pyxlsx {

inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

inline QString script(const QString &name)
{
    return QStringLiteral(TESSARO_TEST_DATA "/xlsx/") + name;
}

// Runs a script; on failure returns false and puts its output into *why.
inline bool run(const QStringList &args, QByteArray *out, QString *why)
{
    testsupport::ChildProcess p;
    p.start(python(), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("%1 %2 failed: %3")
                   .arg(python(), args.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    *out = p.readAllStandardOutput();
    return true;
}

// What openpyxl reads from a workbook's active sheet (see dump_workbook.py).
inline QJsonObject dump(const QString &file)
{
    QByteArray out;
    QString why;
    if (!run({script(QStringLiteral("dump_workbook.py")), file}, &out, &why)) {
        qWarning().noquote() << why;
        return {};
    }
    return QJsonDocument::fromJson(out).object();
}

} // namespace pyxlsx
