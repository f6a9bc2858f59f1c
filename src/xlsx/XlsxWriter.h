#pragma once

#include "xlsx/Sheet.h"

#include <QString>

#include <atomic>
#include <functional>

namespace xlsx {

// Lets the caller of a save call it off until the workbook replaces the target.
struct SaveControl
{
    // Once true, the save stops before the target is touched and fails with kCalledOff.
    const std::atomic<bool> *stop = nullptr;
    // Called when the new workbook is ready and nothing has reached the target yet, just before
    // the stop flag is read for the last time (tests hold the save there).
    std::function<void()> beforeCommit;
};

// Writes a Sheet as a new workbook that holds that one sheet.
class XlsxWriter
{
public:
    // The error of a save that SaveControl::stop called off.
    static constexpr const char *kCalledOff = "the save was called off";

    // Longest text a cell holds, in UTF-16 units.
    static constexpr int kMaxTextLength = 32767;

    // Whether a cell can hold `text` as it is: at most kMaxTextLength units and only characters
    // that XML 1.0 allows (no control characters other than tab, line feed and carriage return,
    // no U+FFFE/U+FFFF, no unpaired surrogate).
    static bool canHoldText(const QString &text);

    // The value passed to the library for a width so that the file stores exactly `width`
    // (the library adds the padding a spreadsheet program adds to typed widths).
    static double libraryWidth(double width);

    // Builds a fresh workbook from `sheet` and puts it at `path`, replacing any file there, as one
    // atomic step: the workbook is made in a private temporary folder, then written next to the
    // target under a temporary name and renamed over it. Returns false when it fails, with the
    // reason in *error: the file that was at `path` (or the lack of one) stays as it was and no
    // temporary file is left behind. Each call builds a new workbook, so retrying after a failure
    // is safe. When no temporary file can be made beside an existing target (a folder that cannot
    // be written, holding a file that can), the target is rewritten in place instead, from the
    // finished workbook in memory, the old bytes kept until the new ones are certain to fit
    // (platform::rewriteInPlace). `control` can call the save off before the target is touched.
    //
    // What is written: text, number and boolean cells; date cells as their day count in a date
    // format that shows what their text shows ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss");
    // formulas with their saved result; the alignment of every cell (cells without a value but
    // with an alignment as styled blanks); the column widths exactly as given, runs as ranges; the sheet's
    // name when it is a valid sheet name. A text that canHoldText() refuses leaves its cell empty (alignment
    // kept). Nothing else of the sheet exists in the model, so nothing else is written.
    static bool save(const Sheet &sheet, const QString &path, QString *error = nullptr,
                     const SaveControl &control = {});
};

} // namespace xlsx
