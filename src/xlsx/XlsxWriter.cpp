#include "xlsx/XlsxWriter.h"

#include "platform/ExitCleanup.h"
#include "platform/InPlaceRewrite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace xlsx {

namespace {

bool isXmlChar(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool isHex(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// A text that itself looks like an "_xHHHH_" escape would be read back as the escaped character:
// its underscore is written escaped ("_x005F_") so the text comes back as it was.
QString protectEscapes(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            isHex(text.at(i + 2)) && isHex(text.at(i + 3)) && isHex(text.at(i + 4)) &&
            isHex(text.at(i + 5)) && text.at(i + 6) == QLatin1Char('_')) {
            out.append(QLatin1String("_x005F_"));
            continue;
        }
        out.append(text.at(i));
    }
    return out;
}

uint8_t horizontalCode(HAlign h)
{
    switch (h) {
    case HAlign::General:
        return LXW_ALIGN_NONE;
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HAlign::Fill:
        return LXW_ALIGN_FILL;
    case HAlign::Justify:
        return LXW_ALIGN_JUSTIFY;
    case HAlign::CenterContinuous:
        return LXW_ALIGN_CENTER_ACROSS;
    case HAlign::Distributed:
        return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t verticalCode(VAlign v)
{
    switch (v) {
    case VAlign::Bottom:
        return LXW_ALIGN_NONE;
    case VAlign::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VAlign::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *workbook) : m_workbook(workbook) {}

    // nullptr for the default alignment without a number format, unless the cell must exist
    // without a value.
    lxw_format *get(const Alignment &alignment, bool forBlank, const QByteArray &numberFormat = QByteArray())
    {
        if (alignment.isDefault() && numberFormat.isEmpty() && !forBlank)
            return nullptr;
        const auto key = std::make_tuple(int(alignment.horizontal), int(alignment.vertical), numberFormat);
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format *format = workbook_add_format(m_workbook);
        if (format) {
            if (alignment.horizontal != HAlign::General)
                format_set_align(format, horizontalCode(alignment.horizontal));
            if (alignment.vertical != VAlign::Bottom)
                format_set_align(format, verticalCode(alignment.vertical));
            if (!numberFormat.isEmpty())
                format_set_num_format(format, numberFormat.constData());
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    std::map<std::tuple<int, int, QByteArray>, lxw_format *> m_formats;
};

// The number format that shows a date cell as its date text does.
QByteArray dateFormatOf(const Cell &cell)
{
    if (cell.text.size() == 8) // "13:45:30"
        return QByteArrayLiteral("hh:mm:ss");
    if (cell.text.size() > 10) // "2024-03-01 13:45:30"
        return QByteArrayLiteral("yyyy-mm-dd hh:mm:ss");
    return QByteArrayLiteral("yyyy-mm-dd");
}

QString lxwMessage(lxw_error rc)
{
    return QString::fromUtf8(lxw_strerror(rc));
}

// Fills the worksheet; returns LXW_NO_ERROR or the first error that is not about one cell.
lxw_error fill(lxw_workbook *workbook, lxw_worksheet *ws, const Sheet &sheet)
{
    FormatCache formats(workbook);

    for (const ColumnWidthRun &run : sheet.columnWidths()) {
        const lxw_error rc = worksheet_set_column(ws, lxw_col_t(run.first - 1), lxw_col_t(run.last - 1),
                                                  XlsxWriter::libraryWidth(run.width), nullptr);
        if (rc != LXW_NO_ERROR)
            return rc;
    }

    for (const auto &[row, cells] : sheet.rows()) {
        for (const auto &[column, cell] : cells) {
            const lxw_row_t r = lxw_row_t(row - 1);
            const lxw_col_t c = lxw_col_t(column - 1);
            const bool date = cell.kind == CellKind::Date && std::isfinite(cell.number);
            lxw_format *format = formats.get(cell.alignment, false, date ? dateFormatOf(cell) : QByteArray());
            lxw_error rc = LXW_NO_ERROR;
            bool written = true;
            if (!cell.formula.isEmpty()) {
                const QByteArray formula = QByteArrayLiteral("=") + cell.formula.toUtf8();
                if (cell.kind == CellKind::Text && XlsxWriter::canHoldText(cell.text))
                    rc = worksheet_write_formula_str(ws, r, c, formula.constData(), format,
                                                     protectEscapes(cell.text).toUtf8().constData());
                else
                    rc = worksheet_write_formula_num(ws, r, c, formula.constData(), format,
                                                     cell.kind == CellKind::Empty ? 0 : cell.number);
            } else if (cell.kind == CellKind::Text && XlsxWriter::canHoldText(cell.text)) {
                rc = worksheet_write_string(ws, r, c, protectEscapes(cell.text).toUtf8().constData(), format);
            } else if ((cell.kind == CellKind::Number && std::isfinite(cell.number)) || date) {
                rc = worksheet_write_number(ws, r, c, cell.number, format);
            } else if (cell.kind == CellKind::Boolean) {
                rc = worksheet_write_boolean(ws, r, c, cell.number != 0, format);
            } else {
                written = false;
            }
            if (written && rc == LXW_NO_ERROR)
                continue;
            if (written && rc != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                return rc;
            // No value, or one the cell cannot hold: a blank that keeps the alignment, unless
            // the cell has nothing at all to keep.
            if (!cell.alignment.isDefault() || cell.kind == CellKind::Empty) {
                rc = worksheet_write_blank(ws, r, c, formats.get(cell.alignment, true));
                if (rc != LXW_NO_ERROR)
                    return rc;
            }
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

bool XlsxWriter::canHoldText(const QString &text)
{
    if (text.size() > kMaxTextLength)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        uint code = ch.unicode();
        if (ch.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            code = QChar::surrogateToUcs4(ch, text.at(i + 1));
            ++i;
        } else if (ch.isLowSurrogate()) {
            return false;
        }
        if (!isXmlChar(code))
            return false;
    }
    return true;
}

double XlsxWriter::libraryWidth(double width)
{
    // The library stores trunc(256 * (round(w * 7) + 5) / 7) / 256 for w >= 1 and
    // trunc(256 * round(w * 12) / 7) / 256 below: these invert it for widths it can store.
    if (width <= 0)
        return 0;
    if (width * 7 >= 12)
        return (width * 7 - 5) / 7;
    return width * 7 / 12;
}

bool XlsxWriter::save(const Sheet &sheet, const QString &path, QString *error, const SaveControl &control)
{
    auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };

    // The entry is made first so that it is released only after the folder is gone: should the
    // process end while a worker saves, the exit cleanup removes the folder.
    platform::ExitCleanupEntry workEntry;
    QTemporaryDir work;
    if (!work.isValid())
        return failed(QStringLiteral("cannot make a temporary folder: %1").arg(work.errorString()));
    workEntry = platform::ExitCleanupEntry::folder(work.path());
    const QByteArray workDir = QFile::encodeName(work.path());
    const QByteArray built = QFile::encodeName(work.filePath(QStringLiteral("book.xlsx")));

    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char *>(workDir.constData());
    options.use_zip64 = LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(built.constData(), &options);
    if (!workbook)
        return failed(QStringLiteral("cannot create a workbook"));

    // Every path from here calls workbook_close exactly once: it frees the workbook even when it
    // fails, so the workbook is never touched again afterwards.
    const QByteArray name = sheet.name().toUtf8();
    const bool validName =
        !name.isEmpty() && workbook_validate_sheet_name(workbook, name.constData()) == LXW_NO_ERROR;
    lxw_worksheet *ws = workbook_add_worksheet(workbook, validName ? name.constData() : nullptr);
    lxw_error fillError = ws ? fill(workbook, ws, sheet) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    const lxw_error closeError = workbook_close(workbook);
    workbook = nullptr;
    if (fillError != LXW_NO_ERROR)
        return failed(QStringLiteral("cannot build the workbook: %1").arg(lxwMessage(fillError)));
    if (closeError != LXW_NO_ERROR)
        return failed(QStringLiteral("cannot write the workbook: %1").arg(lxwMessage(closeError)));

    QFile builtFile(QFile::decodeName(built));
    if (!builtFile.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read the built workbook: %1").arg(builtFile.errorString()));
    const QByteArray bytes = builtFile.readAll();
    builtFile.close();
    if (bytes.isEmpty())
        return failed(QStringLiteral("the built workbook is empty"));

    // The last moment the save can still be called off: nothing has reached the target yet.
    auto calledOff = [&control] {
        if (control.beforeCommit)
            control.beforeCommit();
        return control.stop && control.stop->load();
    };

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        const QString why = out.errorString();
        // No temporary file can be made beside the target (a folder the user may not write to,
        // holding a workbook they may): an existing file is rewritten in place instead.
        if (QFileInfo(path).isFile()) {
            if (calledOff())
                return failed(QString::fromLatin1(kCalledOff));
            QString inPlaceWhy;
            if (platform::rewriteInPlace(path, bytes, &inPlaceWhy))
                return true;
            return failed(QStringLiteral("cannot write %1: %2; in place: %3").arg(path, why, inPlaceWhy));
        }
        return failed(QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    const bool written = out.write(bytes) == bytes.size();
    const QString why = out.errorString();
    if (!written || calledOff()) {
        // Removes the temporary file; the target stays as it was.
        out.cancelWriting();
        out.commit();
        return failed(written ? QString::fromLatin1(kCalledOff)
                              : QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    if (!out.commit())
        return failed(QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
    return true;
}

} // namespace xlsx
