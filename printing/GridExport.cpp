/*
 * Turns a SpreadModel grid into export files, and builds the print header, footer, caption and
 * page measurements. exportTable picks the visible columns, the non-blank header rows and the
 * visible rows once; the delimited, HTML and workbook writers all walk that same table. The text
 * formats are built whole in memory as Windows-1252 bytes and handed to replaceFileContents. The
 * workbook is written to a hidden scratch file that is renamed over the target. Failures go to the
 * log path the caller passes, which exportLogPath can derive from the export name.
 */
#include "GridExport.h"

#include <xlsxwriter.h>

#include <QColor>
#include <QPageSize>

#include <clocale>
#include <locale.h>
#include <cmath>
#include <filesystem>
#include <map>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FileOps.h"
#include "LIB_PRN.h"
#include "PageSettings.h"
#include "RtFormat.h"
#include "ShortestNumber.h"
#include "SpreadModel.h"

namespace kvr::printing {

namespace {

using kvr::grid::SpreadModel;

// The same millimetre factor that WidthToText and TextToWidth use, applied here when no printer
// resolution is known.
constexpr double TwipsPerMillimetre = 56693.0 / 1000.0;

// A cell's text as Windows-1252 bytes (ASCII as it stands).
void appendCp1252(std::string& out, const QString& text) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    // When every code unit is below 0x80, each one is copied as a byte and the UTF-8 round trip is
    // skipped; any other text goes through the UTF-8 to Windows-1252 conversion.
    bool ascii = true;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i].unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(p[i].unicode());
        return;
    }
    out += kvr::cp1252::fromUtf8(text.toStdString());
}

QString cellText(const SpreadModel& grid, int col, int row) {
    // Picture cells are exported as empty text in every format.
    if (grid.cellType(col, row) == kvr::grid::CellType::Picture) return {};
    return grid.Text(col, row);
}

// Writes the bytes whole through a temporary file; a failure goes to the log.
bool writeWhole(const std::string& path, const std::string& bytes, const std::string& logPath) {
    const int err = kvr::io::replaceFileContents(path, bytes);
    if (err == 0) return true;
    if (!logPath.empty())
        kvr::io::replaceFileContents(logPath, "Export to " + path + " failed: " + kvr::io::failureText(err) + "\r\n");
    return false;
}

void writeLog(const std::string& logPath, const std::string& text) {
    if (!logPath.empty()) kvr::io::replaceFileContents(logPath, text + "\r\n");
}

// The search resumes after the inserted text, so a replacement that contains from is not scanned
// again.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
        s.replace(p, from.size(), to);
        p += to.size();
    }
    return s;
}

}  // namespace

// Columns and rows are numbered from 1. A header row is kept only when headers are shown and at
// least one visible column has non-blank text after trimming. Kept header rows come first in rows,
// and headingRows counts them.
ExportTable exportTable(const SpreadModel& grid) {
    ExportTable t;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (!grid.ColHidden(c)) t.cols.push_back(c);
    if (grid.headerShown())
        for (int k = 0; k < grid.headerRows(); ++k) {
            const int row = kvr::grid::headerRow(k);
            bool any = false;
            for (int c : t.cols)
                if (!grid.Text(c, row).trimmed().isEmpty()) any = true;
            if (any) t.rows.push_back(row), ++t.headingRows;
        }
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (!grid.RowHidden(r)) t.rows.push_back(r);
    return t;
}

std::string delimitedText(const SpreadModel& grid, char separator) {
    const ExportTable t = exportTable(grid);
    std::string out;
    // Reserves a rough eight bytes per cell to cut down on regrowth.
    out.reserve(t.rows.size() * t.cols.size() * 8);
    std::string field;
    for (int r : t.rows) {
        bool first = true;
        for (int c : t.cols) {
            if (!first) out += separator;
            first = false;
            field.clear();
            appendCp1252(field, cellText(grid, c, r));
            // A field holding the separator, a quote, CR or LF is quoted, with inner quotes
            // doubled. With a comma separator, a,"b" becomes "a,""b""".
            if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string::npos) {
                out += '"';
                for (char ch : field) {
                    if (ch == '"') out += '"';
                    out += ch;
                }
                out += '"';
            } else {
                out += field;
            }
        }
        // Every row ends with CR LF, including the last one.
        out += "\r\n";
    }
    return out;
}

std::string htmlText(const SpreadModel& grid) {
    const ExportTable t = exportTable(grid);
    // The declared windows-1252 charset matches the bytes appendCp1252 produces.
    std::string out =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"windows-1252\">\r\n<title>KVR</title>\r\n</head>\r\n"
        "<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n";
    out.reserve(t.rows.size() * (t.cols.size() * 20 + 16));
    std::string field;
    size_t i = 0;
    for (int r : t.rows) {
        // The first headingRows rows of the table are written as th cells and the rest as td
        // cells.
        const bool heading = static_cast<int>(i++) < t.headingRows;
        out += "<tr>";
        for (int c : t.cols) {
            field.clear();
            appendCp1252(field, cellText(grid, c, r));
            out += heading ? "<th>" : "<td>";
            // Fast path: text with none of & < > " is written as it stands.
            if (field.find_first_of("&<>\"") == std::string::npos) {
                out += field;
                out += heading ? "</th>" : "</td>";
                continue;
            }
            for (char ch : field) {
                switch (ch) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default: out += ch;
                }
            }
            out += heading ? "</th>" : "</td>";
        }
        out += "</tr>\r\n";
    }
    out += "</table>\r\n</body>\r\n</html>\r\n";
    return out;
}

bool exportDelimited(const SpreadModel& grid, const std::string& path, char separator, const std::string& logPath) {
    return writeWhole(path, delimitedText(grid, separator), logPath);
}

bool exportHtml(const SpreadModel& grid, const std::string& path, const std::string& logPath) {
    return writeWhole(path, htmlText(grid), logPath);
}

bool exportWorkbook(const SpreadModel& grid, const std::string& path, const std::string& sheetName,
                    const std::string& logPath) {
    // Logs the reason and returns false, so each failure branch is a single return.
    const auto fail = [&](const std::string& why) {
        writeLog(logPath, "Export to " + path + " failed: " + why);
        return false;
    };
    // The library writes to a file of its own name: a new hidden file beside
    // the export (the program's replacing mechanism), flushed to disk and
    // renamed over the export once whole. A failure removes it; a killed
    // export leaves it to the tidy of the folder's next save.
    const std::filesystem::path target = kvr::io::replacementTarget(path);
    // The target is checked before any scratch file is made, so an unreplaceable target leaves
    // nothing behind.
    if (const int err = kvr::io::checkReplaceable(target)) return fail(kvr::io::failureText(err));
    // Removed on every way out but the rename.
    struct Scratch {
        std::filesystem::path name;
        int fd = -1;
        bool placed = false;
        // Unless the rename succeeded, closes the descriptor if it is still open and removes the
        // scratch file; a removal that fails is only noted.
        ~Scratch() {
            if (placed) return;
            if (fd >= 0) (void)kvr::io::ops::close(fd, name, kvr::io::ops::Role::Cleanup);
            if (!name.empty() && kvr::io::ops::remove(name) != 0)
                kvr::io::ops::noteCleanup("could not remove " + name.string());
        }
    } scratch;
    std::filesystem::path hidden;
    int fd = -1;
    if (const int err = kvr::io::createHiddenBeside(target, "new", hidden, fd)) return fail(kvr::io::failureText(err));
    scratch.name = hidden;
    // Scratch takes the name and descriptor right after creation, so every later return removes
    // the file.
    scratch.fd = fd;

    const ExportTable t = exportTable(grid);
    std::map<int, size_t> rowIndex, colIndex;
    // These map grid row and column numbers to 0-based sheet positions, for placing merged spans.
    for (size_t i = 0; i < t.rows.size(); ++i) rowIndex[t.rows[i]] = i;
    for (size_t i = 0; i < t.cols.size(); ++i) colIndex[t.cols[i]] = i;

    // The library writes numbers with the C library's formatting: the full
    // stop is kept whatever the user's locale while it works.
    struct CNumbers {
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        locale_t old = c ? uselocale(c) : static_cast<locale_t>(nullptr);
        ~CNumbers() {
            // Restores the thread's previous locale and frees the C one at scope end. Being
            // declared after scratch, it is destroyed first.
            if (c) uselocale(old), freelocale(c);
        }
    } cNumbers;
    lxw_workbook* book = workbook_new(hidden.c_str());
    if (!book) return fail("the workbook could not be started.");
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
    if (!sheet) {
        // The book is closed even on failure so the library releases it; scratch then removes
        // whatever file it wrote.
        workbook_close(book);
        return fail("\"" + sheetName + "\" is not a sheet name.");
    }
    std::map<QRgb, lxw_format*> shaded;
    // Formats are cached per RGB value. An invalid colour, as on heading cells with no background,
    // becomes grey 192,192,192. Each shaded format is bold, centred and thinly bordered, and the
    // mask drops the alpha byte.
    auto shadedFormat = [&](QColor colour) {
        if (!colour.isValid()) colour = QColor(192, 192, 192);
        auto it = shaded.find(colour.rgb());
        if (it != shaded.end()) return it->second;
        lxw_format* f = workbook_add_format(book);
        format_set_bg_color(f, static_cast<lxw_color_t>(colour.rgb() & 0xFFFFFF));
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_bold(f);
        shaded[colour.rgb()] = f;
        return f;
    };
    bool ok = true;
    for (size_t ci = 0; ci < t.cols.size() && ok; ++ci) {
        const double twips = grid.colWidthTwips(t.cols[ci]);
        // Twips go to inches, then to pixels at 96 per inch, then are divided by 7 for the width
        // value, with a minimum of 1. For example, 1440 twips gives 96 / 7, about 13.7.
        ok = worksheet_set_column(sheet, static_cast<lxw_col_t>(ci), static_cast<lxw_col_t>(ci),
                                  std::max(1.0, twips / 1440.0 * 96.0 / 7.0), nullptr) == LXW_NO_ERROR;
    }
    for (size_t ri = 0; ri < t.rows.size() && ok; ++ri) {
        const int r = t.rows[ri];
        const bool heading = static_cast<int>(ri) < t.headingRows;
        for (size_t ci = 0; ci < t.cols.size() && ok; ++ci) {
            const int c = t.cols[ci];
            const QString text = cellText(grid, c, r);
            const QColor back = grid.BackColor(c, r);
            lxw_format* f = heading || back.isValid() ? shadedFormat(back) : nullptr;
            double value = 0;
            lxw_error e = LXW_NO_ERROR;
            const auto row = static_cast<lxw_row_t>(ri);
            const auto col = static_cast<lxw_col_t>(ci);
            // An empty or single-space cell is written as a blank only when it has a format;
            // otherwise it is left out.
            if (text.isEmpty() || text == " ") {
                if (f) e = worksheet_write_blank(sheet, row, col, f);
            } else if (!heading && kvr::grid::cellNumber(text, value)) {
                e = worksheet_write_number(sheet, row, col, value, f);
            } else {
                // The library takes UTF-8, so workbook text is not converted to Windows-1252 the
                // way the text formats are.
                e = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), f);
            }
            ok = e == LXW_NO_ERROR;
        }
    }
    // Spans whose corners are both written become merged cells.
    for (const kvr::grid::Span& s : grid.spans()) {
        if (!ok) break;
        // The last column is pulled back past hidden columns, but the last row is not. A span is
        // skipped when its first row, first column or last row is hidden, or when it shrinks to
        // one cell. For example, a span starting at column 2 across three columns, with column 4
        // hidden, merges columns 2 and 3 only.
        int lastCol = s.col + s.cols - 1, lastRow = s.row + s.rows - 1;
        while (lastCol > s.col && !colIndex.count(lastCol)) --lastCol;
        if (!rowIndex.count(s.row) || !colIndex.count(s.col) || !rowIndex.count(lastRow)) continue;
        if (lastCol == s.col && lastRow == s.row) continue;
        const QColor back = grid.BackColor(s.col, s.row);
        const std::string text = cellText(grid, s.col, s.row).toStdString();
        ok = worksheet_merge_range(sheet, static_cast<lxw_row_t>(rowIndex[s.row]),
                                   static_cast<lxw_col_t>(colIndex[s.col]), static_cast<lxw_row_t>(rowIndex[lastRow]),
                                   static_cast<lxw_col_t>(colIndex[lastCol]), text.c_str(),
                                   back.isValid() ? shadedFormat(back) : nullptr) == LXW_NO_ERROR;
    }
    // The book is closed before ok is checked, so the library always releases it; a cell error is
    // reported ahead of a close error.
    const lxw_error closed = workbook_close(book);
    if (!ok) return fail("a cell could not be written.");
    if (closed != LXW_NO_ERROR) return fail(lxw_strerror(closed));
    int err = kvr::io::flushAndClose(scratch.fd, hidden);
    // The descriptor is cleared so the Scratch destructor does not close it a second time. placed
    // is set only after the rename succeeds.
    scratch.fd = -1;
    if (!err) err = kvr::io::ops::rename(hidden, target);
    if (err) return fail(kvr::io::failureText(err));
    scratch.placed = true;
    return true;
}

std::string exportLogPath(const std::string& exportPath) {
    // An empty export path gives an empty log path, and the writers then skip logging.
    if (exportPath.empty()) return {};
    std::filesystem::path p(exportPath);
    std::filesystem::path log = p;
    log.replace_extension(".log");
    // When the export already ends in .log, replacing the extension changes nothing, so .log is
    // appended instead: out.csv gives out.log and report.log gives report.log.log.
    if (log == p) log = std::filesystem::path(exportPath + ".log");
    return log.string();
}

std::string fontSpecification(int style, bool second) {
    const auto i = static_cast<size_t>(style);
    // at() throws std::out_of_range when style is outside the print font arrays, and a negative
    // style wraps to a huge index, which also throws. Nonzero bold and italic entries count as
    // set, and second chooses the /fs2 ending instead of /fs1.
    return "/fn\"" + kvr::PrintFontNames.at(i) + "\"/fz\"" + kvr::num::shortest(kvr::PrintFontSizes.at(i)) +
           "\"" + (kvr::PrintFontBold.at(i) != 0 ? "/fb1" : "/fb0") +
           (kvr::PrintFontItalic.at(i) != 0 ? "/fi1" : "/fi0") + (second ? "/fu0/fk0/fs2" : "/fu0/fk0/fs1");
}

std::string PrintHeaderText(const std::string& text, const std::string& spec) {
    // Empty text gives nothing, not even the font specification.
    if (text.empty()) return {};
    std::string s = spec + text;
    // CR LF followed by a tab is replaced first; replacing plain CR LF first would leave the tab
    // behind. For example, A CR LF tab B becomes A/n/lB.
    s = replaceAll(s, "\r\n\t", "/n/l");
    s = replaceAll(s, "\r\n", "/n");
    s = replaceAll(s, "\t", "");
    return s;
}

std::string printHeader(const std::string& title, const std::string& project, const std::string& sub,
                        bool showTitle, bool showProject, bool showSub) {
    std::string header;
    // The title uses style 0; the project and sub lines both use style 1 with the second flag set.
    if (showTitle) header += PrintHeaderText(title, fontSpecification(0, false));
    if (showProject) header += PrintHeaderText(project, fontSpecification(1, true));
    if (showSub) header += PrintHeaderText(sub, fontSpecification(1, true));
    return header;
}

std::string printFooter() {
    std::string left;
    // The left part comes from FooterChoice and is empty for any other choice. Style 4 means the
    // print font arrays need a fifth entry, beyond the four styles the Text Styles dialog edits.
    if (kvr::FooterChoice == kvr::DefaultFooter) left = "/lPrinted with KVR";
    else if (kvr::FooterChoice == kvr::OwnFooter) left = "/l" + kvr::FooterText;
    return fontSpecification(4, false) + left + "/r/p of /pc";
}

// Converts twips to millimetres with one decimal: 56693 twips gives "1000.0". TextToWidth takes
// millimetres back to twips.
std::string WidthToText(double twips) { return kvr::rt::Format(twips * 1000.0 / 56693.0, "0.0"); }
double TextToWidth(double millimetres) { return 56693.0 * millimetres / 1000.0; }

// Tab line breaks, tabs and triple CR LF runs are removed. A title that then starts with CR LF
// keeps only its first line after that break, so CR LF Report CR LF More gives "Printing -
// Report". Empty or all-space text gives "Printing".
std::string captionFromTitle(const std::string& title) {
    std::string t = replaceAll(title, "\r\n\t", "");
    t = replaceAll(t, "\t", "");
    t = replaceAll(t, "\r\n\r\n\r\n", "");
    if (t.rfind("\r\n", 0) == 0) {
        t = t.substr(2);
        const size_t next = t.find("\r\n");
        if (next != std::string::npos) t = t.substr(0, next);
    }
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "Printing";
    return "Printing - " + t;
}

// Twips per pixel is 1440 / dpi, so 600 dpi gives 2.4. Without a resolution, the millimetre paint
// rectangle is rounded to whole millimetres and scaled to twips. Offsets, physical sizes and
// margins are filled only when both resolutions are positive; otherwise they keep the PageMetrics
// defaults.
PageMetrics getPrinterPageMetrics(const QPageLayout& layout, int dpiX, int dpiY) {
    PageMetrics m;
    if (dpiX > 0) {
        m.twipsPerPixelX = 1440.0f / static_cast<float>(dpiX);
        m.printableWidth = m.twipsPerPixelX * static_cast<float>(layout.paintRectPixels(dpiX).width());
    } else {
        m.printableWidth = static_cast<float>(std::lround(layout.paintRect(QPageLayout::Millimeter).width())) *
                           static_cast<float>(TwipsPerMillimetre);
    }
    if (dpiY > 0) {
        m.twipsPerPixelY = 1440.0f / static_cast<float>(dpiY);
        m.printableHeight = m.twipsPerPixelY * static_cast<float>(layout.paintRectPixels(dpiY).height());
    } else {
        m.printableHeight = static_cast<float>(std::lround(layout.paintRect(QPageLayout::Millimeter).height())) *
                            static_cast<float>(TwipsPerMillimetre);
    }
    if (dpiX > 0 && dpiY > 0) {
        const QRect paintX = layout.paintRectPixels(dpiX), fullX = layout.fullRectPixels(dpiX);
        const QRect paintY = layout.paintRectPixels(dpiY), fullY = layout.fullRectPixels(dpiY);
        m.leftOffset = m.twipsPerPixelX * static_cast<float>(paintX.left());
        m.topOffset = m.twipsPerPixelY * static_cast<float>(paintY.top());
        m.physicalWidth = m.twipsPerPixelX * static_cast<float>(fullX.width());
        m.physicalHeight = m.twipsPerPixelY * static_cast<float>(fullY.height());
        // The right margin is what remains of the physical width after the left offset and
        // printable width; the bottom margin is worked out the same way.
        m.rightMargin = m.physicalWidth - m.printableWidth - m.leftOffset;
        m.bottomMargin = m.physicalHeight - m.printableHeight - m.topOffset;
    }
    return m;
}

}  // namespace kvr::printing
