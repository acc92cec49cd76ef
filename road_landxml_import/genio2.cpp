/*
 * Reads a GENIO-style text one record per call to GenioReader::read. read pulls lines through
 * getLine into a line buffer. recognise sorts each line by its leading code into option records
 * (format, order, bearing unit, null points), string and section headers, and point or section
 * data. fillRecord then copies the gathered values into the caller's GenioRecord. The reader keeps
 * state between calls: field layout, order codes, header values, dimension, bearing format,
 * section mode and the unread rest of the buffer. A Call holds the values of one call. Parse
 * faults raise runtime errors, which read catches, reports and turns into a final end of data.
 */
#include "genio2.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_STRG.h"
#include "MATHSLIB.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "geomcalc.h"
#include "sectlin2.h"

namespace genio2 {

namespace {

using kvr::rt::raise;

// Highest slot of the field, order and header tables that checkedIndex lets through; slot 0 also
// passes.
constexpr int TableTop = 20;
// Highest field index splitRecord accepts in an order record. Only order slots up to TableTop are
// stored, so an order record with more than TableTop + 4 fields raises.
constexpr int OrderTableLimit = 1000;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double Pi = std::numbers::pi;
// A line exactly equal to this is skipped by getLine.
const char* const NullLine = "      -1.000      -1.000";

std::string upper(std::string s) {
    for (auto& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}
bool beginsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// Only the first 16 characters are uppercased, so the prefix passed in must itself be uppercase.
bool beginsUpper(const std::string& s, const char* p) { return beginsWith(upper(s.substr(0, 16)), p); }
bool contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

// Columns first..first+width-1 (1-based) of the text, as far as it goes.
std::string columns(const std::string& s, int first, int width) {
    // A start past the end gives empty text, and substr clips the width at the end:
    // columns("ABCDEF", 5, 4) is "EF".
    if (first < 1 || width < 1 || size_t(first) > s.size()) return {};
    return s.substr(size_t(first - 1), size_t(width));
}
std::string after(const std::string& s, int column) { return size_t(column) < s.size() ? s.substr(size_t(column)) : ""; }
// Cuts or pads to exactly four characters, e.g. "AB" becomes "AB  ".
std::string padded4(const std::string& s) {
    std::string r = s.substr(0, 4);
    r.resize(4, ' ');
    return r;
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The number of a field of a point: its leading number; a field that holds
// text that is no number is a fault of the file.
double fieldNumber(const std::string& text) {
    const std::string t = LIB_STRG::cutAtNullAndTrim(text);
    // Blanks inside a number are passed over, as the leading-number rule does.
    std::string packed;
    for (char ch : t)
        if (ch != ' ') packed += ch;
    // Only non-empty text is checked, so an all-blank field reaches Val without a fault.
    if (!packed.empty() && !kvr::rt::IsNumeric(packed)) raise(kvr::rt::TypeMismatch, "Not a number: " + t);
    return kvr::rt::Val(t);
}
int whole(double v) {
    // The negated test also catches NaN; both NaN and a magnitude of 2e9 or more raise Overflow
    // before the rounding to int.
    if (!(std::fabs(v) < 2e9)) raise(kvr::rt::Overflow);
    return int(std::nearbyint(v));
}
int checkedIndex(int i) {
    if (i < 0 || i > TableTop) raise(kvr::rt::SubscriptOutOfRange);
    return i;
}

}  // namespace

std::string numberText(double v) { return kvr::rt::CStr(v); }

// Splits a record into fields, storing each at its index and returning the highest index used.
// Commas separate fields; without commas the first field is 3 columns wide, fields 1 to 3 are 4
// wide and the rest 10 wide. A field "n=text" places text at index n. For example, "080STR1SUB1"
// gives fields[0] "080", [1] "STR1", [2] "SUB1" and returns 2.
int splitRecord(const std::string& line, std::vector<std::string>& fields, int maxIndex) {
    int index = -1, highest = 0;
    std::string rest = line;
    while (!rest.empty()) {
        std::string field;
        if (const auto comma = rest.find(','); comma != std::string::npos) {
            field = rest.substr(0, comma);
            rest = rest.substr(comma + 1);
        } else if (index != highest && index != -1) {
            field = rest;
            rest.clear();
        } else if (index == -1 && rest.size() > 3) {
            field = rest.substr(0, 3);
            rest = rest.substr(3);
        } else if (rest.size() >= 4 && index <= 2) {
            field = rest.substr(0, 4);
            rest = rest.substr(4);
        } else if (rest.size() < 10) {
            field = rest;
            rest.clear();
        } else {
            field = rest.substr(0, 10);
            rest = rest.substr(10);
        }
        if (const auto eq = field.find('='); eq != std::string::npos) {
            index = whole(kvr::rt::Val(field.substr(0, eq)));
            field = field.substr(eq + 1);
        } else {
            ++index;
        }
        // Any index outside 0..maxIndex raises, whether counted or given with '='.
        if (index < 0 || index > maxIndex) raise(kvr::rt::SubscriptOutOfRange, "Field index out of range");
        highest = std::max(highest, index);
        // Skipped indexes stay empty strings, so callers may read every fields[i] up to the
        // returned highest index.
        if (fields.size() <= size_t(index)) fields.resize(size_t(index) + 1);
        fields[size_t(index)] = field;
    }
    return highest;
}

// The values gathered in one call.
struct GenioReader::Call {
    // x and y hold magnitudes only; dispatch records their signs in negX and negY.
    double x = 0, y = 0, z = 0, chainage = 0, bearing = 0, rawBearing = 0, value6 = 0, value8 = 0, offset = 0;
    std::string text9, text10;
    bool negX = false, negY = false;
    bool headerPass = false;
    bool recordReady = false;
    bool endOfData = false;
    bool noRecordThisPass = false;
    // Set from the sixth field of a 090 record; when nonzero, read keeps points that match the
    // header's null coordinates.
    long keepNullPoints = 0;
    // The value of the last numeric field read in pointData; text fields with order code 8 take
    // it.
    double lastNumber = 0;
    std::string lastExtraLine;
    // Set when a point ran onto a following line; for dimension 5 this triggers value4Text and
    // value5Text.
    bool extraLineRead = false;
    bool joinedTexts = false;
    std::string value4Text, value5Text;
    std::string title;
};

GenioReader::GenioReader(std::string text, std::string fileName) : text_(std::move(text)), fileName_(std::move(fileName)) {}

std::string GenioReader::nextLine() {
    // Past the end of the text, a read raises InputPastEndOfFile, which read reports as a format
    // fault.
    if (!linesLeft()) raise(kvr::rt::InputPastEndOfFile);
    // A line ends at CR LF, at CR alone or at LF alone.
    const size_t end = text_.find_first_of("\r\n", pos_);
    std::string line;
    if (end == std::string::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        // CR LF counts as one ending, so "a\r\nb" yields "a" then "b"; "\n\r" yields an extra
        // empty line.
        if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    ++lineNumber_;
    return line;
}

void GenioReader::getLine() {
    // The buffer is refilled only when blank, so points or section pairs left on the current line
    // are consumed first.
    if (!blank(lineBuffer_)) return;
    lineBuffer_ = nextLine();
    // At the end of the text, a skipped null line leaves an empty buffer instead of raising.
    if (lineBuffer_ == NullLine) lineBuffer_ = linesLeft() ? nextLine() : std::string();
    // A line starting with a blank that holds CREATE or DELETE further on is cut to begin there,
    // so recognise's prefix tests match it.
    if (!lineBuffer_.empty() && lineBuffer_[0] == ' ') {
        const std::string up = upper(lineBuffer_);
        size_t at = up.find("CREATE ", 1);
        if (at == std::string::npos) at = up.find("DELETE ", 1);
        if (at != std::string::npos) lineBuffer_ = lineBuffer_.substr(at);
    }
}

void GenioReader::reset(Call& c, GenioRecord& record) {
    c.x = 0;
    c.y = 0;
    c.z = NoLevel;
    // Clearing the buffer discards whatever is left of the current line.
    lineBuffer_.clear();
    leadingSectionData = false;
    record.xNegative = false;
}

// Builds the field layout from the list inside the parentheses. With "(3F9.3,2X)", fields 1 to 3
// span columns 1-9, 10-18 and 19-27, and the 2X moves the next field to column 30. For an A item,
// the leading number multiplies the width instead of repeating the field.
void GenioReader::parseFormat(const std::string& line) {
    const size_t open = line.find('(');
    const size_t close = line.find(')');
    std::string list;
    if (open != std::string::npos && close != std::string::npos && close > open) {
        size_t start = open + 1;
        // When a second '(' comes before the ')', the list is taken from after it.
        if (const size_t second = line.find('(', open + 1); second != std::string::npos && second < close)
            start = second + 1;
        list = line.substr(start, close - start);
    }
    valuesPerLine_ = 0;
    int column = 0;
    size_t from = 0;
    // The loop also runs when from equals the size, so the last item is handled; items without a
    // type letter are skipped.
    while (from <= list.size()) {
        size_t to = list.find_first_of(",/", from);
        if (to == std::string::npos) to = list.size();
        const std::string item = list.substr(from, to - from);
        from = to + 1;
        const size_t at = item.find_first_of("IAXFDE");
        if (at == std::string::npos) continue;
        const char letter = item[at];
        const std::string before = item.substr(0, at);
        const bool beforeNumeric = kvr::rt::IsNumeric(before);
        int repeat = (letter != 'A' && beforeNumeric) ? std::max(0, whole(kvr::rt::Val(before))) : 1;
        const int w = std::max(0, whole(std::trunc(kvr::rt::Val(item.substr(at + 1)))));
        int width = w;
        const int n = (letter == 'A' && beforeNumeric) ? whole(kvr::rt::Val(before)) : 0;
        if (n > 0) width = w * n;
        if (letter == 'X') {
            column += repeat;
            continue;
        }
        for (int k = 0; k < repeat; ++k) {
            ++valuesPerLine_;
            // A format with more fields than TableTop raises SubscriptOutOfRange.
            const int f = checkedIndex(valuesPerLine_);
            fieldStart_[f] = column + 1;
            column += width;
            fieldEnd_[f] = column;
            fieldKind_[f] = letter == 'A' ? -1 : 1;
        }
        // The extra parts of a multiplied A item get their own slots, w columns apart, but are not
        // counted in valuesPerLine_.
        for (int j = 2; j <= n; ++j) {
            const int f = valuesPerLine_ + j - 1;
            if (f > TableTop) break;
            fieldStart_[f] = fieldStart_[f - 1] + w;
            fieldEnd_[f] = fieldStart_[f - 1] + 2 * w - 1;
            fieldKind_[f] = -1;
        }
    }
}

void GenioReader::parseOrder(const std::string& line) {
    std::vector<std::string> fields;
    const int h = splitRecord(line, fields, OrderTableLimit);
    // Order slot i takes field i + 4. For example, a record whose highest field is 7 sets slots 1
    // to 3 from fields 5 to 7; later slots keep their earlier codes.
    for (int i = 1; i <= h - 4; ++i) orderCodes_[checkedIndex(i)] = kvr::rt::Val(fields[size_t(i + 4)]);
}

void GenioReader::parseStringHeader(Call& c, GenioRecord& record) {
    stringLabel_.clear();
    subLabel_.clear();
    for (int i = 1; i <= 6; ++i) headerValues_[i] = 0;
    levelsInData_ = true;
    std::vector<std::string> fields;
    const int h = splitRecord(lineBuffer_, fields, TableTop);
    if (h > 1) stringLabel_ = fields[1];
    if (h > 2) subLabel_ = fields[2];
    // Field i goes to headerValues_[i - 3], except field 7, which gives slot 4 from its last four
    // characters. Slot 1 is a fixed level, slots 2 and 3 are x and y shifts, slot 4 is the
    // dimension code, and slots 5 and 6 are the null coordinates read compares against.
    for (int i = 4; i <= h; ++i) {
        if (i == 7) {
            const std::string t = LIB_STRG::cutAtNullAndTrim(fields[7]);
            headerValues_[4] = kvr::rt::Val(t.size() > 4 ? t.substr(t.size() - 4) : t);
        } else {
            headerValues_[i - 3] = kvr::rt::Val(fields[size_t(i)]);
        }
    }
    if (headerValues_[1] != 0) levelsInData_ = false;
    if (const double code = headerValues_[4]; code > 0) {
        const int cd = whole(code);
        // Codes of 20 or more are reduced: 1006 gives 6, and 125 gives 5 because 25 is not below
        // 20. A code of zero or less keeps the previous string's dimension.
        dimension_ = cd < 20 ? cd : (cd % 100 < 20 ? cd % 100 : cd % 10);
    }
    record.stringLabel = padded4(stringLabel_);
    record.subLabel = padded4(subLabel_);
    lineBuffer_.clear();
    leadingSectionData = false;
    record.startsString = true;
    record.xNegative = false;
    c.headerPass = true;
    // A label starting with '*' marks a named-point string. The name field in slot 5 is made 4 *
    // (dimension - 4) + 2 columns wide.
    if (!stringLabel_.empty() && stringLabel_[0] == '*') {
        namedPointString_ = true;
        if (dimension_ < 5) dimension_ += 10;
        fieldEnd_[5] = fieldStart_[5] + 4 * (dimension_ - 4) + 1;
    } else {
        namedPointString_ = false;
    }
    sectionMode = false;
    // The default layout is used only while no format record has placed field 1: 9-column fields,
    // with up to 3, 5 or 6 values per line depending on dimension.
    if (fieldStart_[1] < 1) {
        if (namedPointString_) {
            valuesPerLine_ = 5;
            for (int f = 1; f <= 4; ++f) {
                fieldStart_[f] = 9 * (f - 1) + 1;
                fieldEnd_[f] = 9 * f;
                fieldKind_[f] = 1;
            }
            fieldStart_[5] = 81;
            fieldKind_[5] = -1;
        } else {
            if (dimension_ <= 3) valuesPerLine_ = 6;
            else if (dimension_ == 5) valuesPerLine_ = 5;
            else if (dimension_ == 6) valuesPerLine_ = 6;
            for (int f = 1; f <= std::min(dimension_, TableTop); ++f) {
                fieldStart_[f] = 9 * (f - 1) + 1;
                fieldEnd_[f] = 9 * f;
                fieldKind_[f] = 1;
            }
        }
    }
}

void GenioReader::sectionHeader(Call& c) {
    sectionMode = true;
    sectionPointsLeft_ = 0;
    // Sentinel chainage; fillRecord treats 999999.9 and above with a zero offset as no point.
    c.chainage = 999999.999;
    std::vector<std::string> f;
    int16_t count = 0;
    LIB_STRG::splitFields(lineBuffer_, ",", true, false, f, count);
    // Positions beyond the split count read as empty text.
    auto field = [&](int i) { return i <= count && size_t(i) < f.size() ? f[size_t(i)] : std::string(); };
    sectionName_ = LIB_STRG::cutAtNullAndTrim(field(2));
    const std::string third = field(3);
    const size_t three = third.find('3'), eq = third.find('=');
    const size_t p3 = three == std::string::npos ? 0 : three + 1, pe = eq == std::string::npos ? 0 : eq + 1;
    // When field 3 has a '3' before an '=', that field is the sub name; otherwise field 4 is.
    sectionSubName_ = LIB_STRG::cutAtNullAndTrim(p3 < pe ? third : field(4));
    lineBuffer_.clear();
}

void GenioReader::sectionData(Call& c) {
    sectionMode = true;
    // With no pairs pending, the line is a chainage line: columns 1-10 hold the chainage and the
    // rest holds the pair count. For example, "    100.000         3" gives chainage 100 with
    // three pairs to follow.
    if (sectionPointsLeft_ == 0) {
        const std::string head = LIB_STRG::cutAtNullAndTrim(lineBuffer_.substr(0, 10));
        if (!head.empty() && kvr::rt::IsNumeric(head)) {
            c.chainage = kvr::rt::Val(head);
            // A sentinel chainage sets no pair count, so nothing follows it.
            if (c.chainage < 999999.9) sectionPointsLeft_ = std::max(0, whole(kvr::rt::Val(after(lineBuffer_, 10))));
            sectionChainage_ = c.chainage;
        } else {
            c.chainage = 999999.9;
        }
        lineBuffer_.clear();
    } else {
        c.chainage = sectionChainage_;
    }
    if (sectionPointsLeft_ > 0) {
        // The first pair is read in the same pass as its chainage line; running out of lines
        // raises here.
        if (lineBuffer_.empty()) lineBuffer_ = nextLine();
        // Ten leading blanks are dropped, then pairs are taken 16 columns at a time as an 8-column
        // offset and an 8-column level.
        if (lineBuffer_.size() >= 10 && blank(lineBuffer_.substr(0, 10))) lineBuffer_ = lineBuffer_.substr(10);
        if (lineBuffer_.size() > 8) {
            c.offset = fieldNumber(lineBuffer_.substr(0, 8));
            if (lineBuffer_.size() > 16) {
                c.z = fieldNumber(lineBuffer_.substr(8, 8));
                lineBuffer_ = lineBuffer_.substr(16);
            } else {
                c.z = fieldNumber(lineBuffer_.substr(8));
                lineBuffer_.clear();
            }
            --sectionPointsLeft_;
        } else {
            // Too short for a pair: the line is dropped and the section ends.
            lineBuffer_.clear();
            sectionPointsLeft_ = 0;
            c.noRecordThisPass = true;
        }
    }
}

void GenioReader::dispatch(Call& c, NamedPointData& named, int position, double v, const std::string& text) {
    // Maps a value by the order code at its position. Codes 1 and 2 give x and y as magnitudes
    // plus any positive header shift, e.g. -12.5 with a shift of 1000 gives 1012.5 and sets negX.
    // Codes not listed, such as 7, are dropped.
    const double code = position <= TableTop ? orderCodes_[position] : 0;
    if (code == 1 || code == 2) {
        const double shift = headerValues_[code == 1 ? 2 : 3];
        if (v < 0) (code == 1 ? c.negX : c.negY) = true;
        (code == 1 ? c.x : c.y) = std::fabs(v) + (shift > 0 ? shift : 0);
    } else if (code == 3) {
        (namedPointString_ ? named.value : c.z) = v;
    } else if (code == 4) {
        if (namedPointString_) named.angle = sectlin2::angleToRadians(v, int16_t(bearingFormat_));
        else c.chainage = v;
    } else if (code == 5) {
        c.rawBearing = v;
        c.bearing = sectlin2::angleToRadians(v, int16_t(bearingFormat_));
    } else if (code == 6) {
        c.value6 = v;
    } else if (code == 8) {
        c.value8 = v;
    } else if (code == 9) {
        c.text9 = text;
    } else if (code == 10) {
        c.text10 = text;
    }
}

void GenioReader::pointData(Call& c, NamedPointData& named, const CallOptions& options) {
    // A zero count is treated as one, which keeps the divisions by vpl below defined.
    if (valuesPerLine_ == 0) valuesPerLine_ = 1;
    if (fieldStart_[1] < 1) {
        lineBuffer_.clear();
        return;
    }
    const int vpl = valuesPerLine_;
    const int dim = dimension_;
    if (dim > TableTop || (dim > 12 && !namedPointString_))
        raise(kvr::rt::SubscriptOutOfRange, "Too many values per point");
    // need is the end column of the last field one line holds, the stride used for later lines of
    // a point.
    const int need = fieldEnd_[checkedIndex(std::max(0, std::min(vpl, dim)))];
    // Returns the first field that ends past the buffer or whose number exceeds limit, or
    // dimension + 1 when there is none.
    auto firstBeyond = [&](int limit) {
        for (int j = 1; j <= dim; ++j)
            if (fieldEnd_[j] > int(lineBuffer_.size()) || j > limit) return j;
        return dim + 1;
    };
    // A short line is extended with the next line, appended after the last field that fitted. A
    // named-point line short by at most four columns instead has its name field shortened.
    if (int(lineBuffer_.size()) < need && dim > 1) {
        if (namedPointString_ && need - int(lineBuffer_.size()) <= 4) {
            fieldEnd_[5] = int(lineBuffer_.size());
        } else {
            const int j = firstBeyond(TableTop + 1);
            const std::string more = nextLine();
            c.extraLineRead = true;
            c.lastExtraLine = more;
            lineBuffer_ = lineBuffer_.substr(0, size_t(fieldEnd_[j - 1])) + more;
        }
    }
    // When a point spans several lines, each further line is appended after the last field of the
    // previous group; the buffer is cut or padded to that column first.
    if (vpl > 1 && vpl < dim && !namedPointString_) {
        for (int k = 0;; ++k) {
            const int j = firstBeyond((k + 1) * vpl);
            // For dimension 5 after an extra line, values 4 and 5 are also kept as text with four
            // decimals, for read to copy into the record.
            if (dim == 5 && c.extraLineRead && !c.lastExtraLine.empty() && fieldEnd_[4] > 0) {
                const double v4 = kvr::rt::Val(columns(lineBuffer_, fieldEnd_[3] + 1, fieldEnd_[4] - fieldEnd_[3]));
                const double v5 = kvr::rt::Val(after(lineBuffer_, fieldEnd_[4]));
                c.joinedTexts = true;
                c.value4Text = kvr::rt::Format(v4, "0.0000");
                c.value5Text = kvr::rt::Format(v5, "0.0000");
            }
            if (j > dim) break;
            // Past field 8, the buffer is only padded to that field's end and no more lines are
            // read.
            if (j > 8) {
                if (int(lineBuffer_.size()) < fieldEnd_[j]) lineBuffer_.resize(size_t(fieldEnd_[j]), ' ');
                break;
            }
            const int keep = fieldEnd_[j - 1];
            if (int(lineBuffer_.size()) > keep) lineBuffer_.resize(size_t(keep));
            else lineBuffer_.resize(size_t(keep), ' ');
            const std::string more = nextLine();
            c.extraLineRead = true;
            c.lastExtraLine = more;
            lineBuffer_ += more;
        }
    }
    for (int i = 1; i <= std::max(1, dim); ++i) {
        // Value i is read in line group L at the columns of field b shifted by need * L. With 3
        // values per line and need 27, value 4 uses field 1's columns moved to 28-36. Dimension 12
        // reads every value at its own field.
        const int L = dim == 12 ? 0 : (i - 1) / vpl;
        const int b = checkedIndex(i - L * vpl);
        const int start = fieldStart_[b] + need * L;
        const int width = fieldEnd_[b] - fieldStart_[b] + 1;
        const std::string text = (start < 1 || width < 1) ? std::string() : columns(lineBuffer_, start, width);
        if (fieldKind_[b] > 0) c.lastNumber = fieldNumber(text);
        if (fieldKind_[b] < 0) {
            // Positions beyond the line do not wipe the name read before them.
            if (namedPointString_) {
                if (!text.empty()) named.text = text;
            }
            else if (i <= 6 && options.textSetsLabel) stringLabel_ = text;
            else if (i >= 8) {
                // A text field carries no number: order code 8 takes the
                // number of the last numeric field read in this call.
                const double code = orderCodes_[i];
                if (code == 8) c.value8 = c.lastNumber;
                if (code == 9) c.text9 = text;
                if (code == 10) c.text10 = text;
            }
        } else {
            dispatch(c, named, i, c.lastNumber, text);
        }
    }
    // If at least two points' width remains, the rest is kept for the next call. For example, with
    // end 27 and a 54-column buffer, the next point starts at column 28; otherwise the line is
    // dropped.
    const int end = dim >= 0 ? fieldEnd_[checkedIndex(std::max(0, dim))] : 0;
    if (dim > 1 && end > 0 && int(lineBuffer_.size()) >= 2 * end) lineBuffer_ = lineBuffer_.substr(size_t(end));
    else lineBuffer_.clear();
    // A fixed level in the header overrides any level read from the data.
    if (!levelsInData_) c.z = headerValues_[1];
}

void GenioReader::recognise(Call& c, GenioRecord& record, NamedPointData& named, const CallOptions& options) {
    const std::string& b = lineBuffer_;
    const auto optionRecord = [&](int unit) {
        bearingFormat_ = unit;
        lineBuffer_.clear();
        leadingSectionData = false;
        bearingFormatUnknown_ = false;
    };
    // The order of tests matters: an exact "999" ends the data before any prefix test sees it.
    if (b == "999") {
        c.endOfData = true;
        lineBuffer_.clear();
        return;
    }
    // These lines, like the GENIO title line, clear the buffer and the point values through reset.
    if ((b.size() > 5 && (beginsUpper(b, "CREATE") || beginsUpper(b, "DELETE"))) ||
        (b.size() > 3 && beginsUpper(b, "MOSS")) || (b.size() >= 6 && beginsUpper(b, "FINISH")) ||
        (b.size() > 2 && beginsWith(b, "000"))) {
        reset(c, record);
    } else if (b.size() > 4 && beginsUpper(b, "GENIO")) {
        c.title = LIB_STRG::cutAtNullAndTrim(after(b, 5));
        reset(c, record);
    } else if (beginsWith(b, "001") && contains(b, "FORMAT")) {
        parseFormat(b);
        lineBuffer_.clear();
        leadingSectionData = false;
    } else if (beginsWith(b, "003") && contains(b, "ORDR")) {
        parseOrder(b);
        lineBuffer_.clear();
        leadingSectionData = false;
    } else if (beginsWith(b, "017") && contains(b, "RADI")) {
        optionRecord(Radians);
    } else if (beginsWith(b, "017") && contains(b, "DEGR")) {
        optionRecord(DecimalDegrees);
    } else if (beginsWith(b, "017") && contains(b, "DMS")) {
        optionRecord(PackedDms);
    } else if (beginsWith(b, "017") && contains(b, "NORM")) {
        optionRecord(Radians);
    } else if (beginsWith(b, "017") && contains(b, "GRAD")) {
        optionRecord(Grads);
    } else if (beginsWith(b, "017,")) {
        reset(c, record);
        bearingFormatUnknown_ = false;
    } else if (beginsWith(b, "090")) {
        std::vector<std::string> f;
        int16_t count = 0;
        LIB_STRG::splitFields(b, ",", true, true, f, count);
        c.keepNullPoints = (count >= 5 && f.size() > 5) ? whole(kvr::rt::Val(f[5])) : 0;
        reset(c, record);
    } else if (beginsWith(b, "080")) {
        parseStringHeader(c, record);
    } else if (options.stopAtData && !record.startsString) {
        c.recordReady = true;
        lineBuffer_.clear();
    } else if (beginsWith(b, "082")) {
        sectionHeader(c);
    } else if (LIB_STRG::cutAtNullAndTrim(b).empty() && !linesLeft()) {
        lineBuffer_.clear();
    } else if (sectionMode || leadingSectionData) {
        sectionData(c);
    } else {
        pointData(c, named, options);
    }
}

void GenioReader::fillRecord(Call& c, GenioRecord& record) const {
    // Both signs negative set bothNegative. Otherwise xNegative is set for a negative x, cleared
    // for a negative y, and otherwise left as reset or the header left it.
    if (c.negX && c.negY) {
        record.bothNegative = true;
    } else {
        record.bothNegative = false;
        if (c.negX) record.xNegative = true;
        else if (c.negY) record.xNegative = false;
    }
    record.label = stringLabel_;
    record.x = c.x;
    record.y = c.y;
    record.z = c.z;
    record.chainage = c.chainage;
    record.bearing = c.bearing;
    record.value6 = c.value6;
    record.value8 = c.value8;
    record.offset = c.offset;
    record.text9 = c.text9.substr(0, 4);
    record.text10 = c.text10.substr(0, 4);
    // In section mode, a sentinel chainage with a zero offset gives kind 0 (no point). Other
    // section records give kind -1 with the section names; string points take the dimension as
    // kind.
    if (sectionMode) {
        if (c.offset == 0 && c.chainage >= 999999.9) {
            record.kind = 0;
        } else {
            record.kind = -1;
            record.label = sectionName_;
            record.subLabel = padded4(sectionSubName_);
        }
    } else {
        record.kind = dimension_;
    }
}

void GenioReader::bearingStep(Call& c, GenioRecord& record, CallResult& result, const CallOptions& options) {
    // Runs only while no 017 record has set the unit. It first keeps the first record of dimension
    // 6 or more as a reference.
    if (!bearingFormatUnknown_) return;
    if (!(firstPointKept_ && options.askBearingFormat && !options.stopAtData)) {
        if (c.recordReady && record.kind >= 6) {
            firstX_ = c.x;
            firstY_ = c.y;
            firstBearing_ = c.rawBearing;
            firstPointKept_ = true;
        }
        return;
    }
    std::string message = "No bearing format given in MOSS file.\r\nBearing is " + numberText(firstBearing_);
    int preset = 0;
    if (c.recordReady) {
        // A raw bearing above 2π preselects grads. Otherwise each unit from 0 to 3 is tried, and
        // the one whose conversion lies nearest the bearing measured from the reference point to
        // this point wins. Angles above π are wrapped to negative when the two differ by more than
        // π.
        if (c.rawBearing > TwoPi) {
            preset = Grads;
        } else {
            double actual = 0, distance = 0;
            MATHSLIB::calcBearingDistance(firstX_, firstY_, c.x, c.y, actual, distance, 0);
            message += "\r\nActual bearing between first two points is " + MATHSLIB::formatBearing(actual, 0, 0, "00.0");
            double best = 1e38;
            for (int u = 0; u <= 3; ++u) {
                double computed = actual;
                double candidate = sectlin2::angleToRadians(c.rawBearing, int16_t(u));
                if (std::fabs(computed - candidate) > Pi) {
                    if (computed > Pi) computed -= TwoPi;
                    if (candidate > Pi) candidate -= TwoPi;
                }
                if (std::fabs(computed - candidate) < best) {
                    best = std::fabs(computed - candidate);
                    preset = u;
                }
            }
            // The measured bearing is added in the preset unit unless that unit matches the
            // job-wide kvr::BearingFormat.
            if (!(preset == kvr::BearingFormat || (preset == DecimalDegrees && kvr::BearingFormat == 0))) {
                if (preset == PackedDms || preset == DecimalDegrees) {
                    const int16_t kept = kvr::BearingFormat;
                    // The global format is set to 0 only for this call of formatBearing and
                    // restored right after.
                    kvr::BearingFormat = 0;
                    message += " (" + MATHSLIB::formatBearing(actual, 0, 0, "00.0") + ")";
                    kvr::BearingFormat = kept;
                } else if (preset == Radians) {
                    message += " (" + kvr::rt::Format(actual, "0.0000000") + " radians)";
                } else {
                    // Radians to grads: π/2 gives 100.
                    message += " (" + kvr::rt::Format(actual * 200 / Pi, "0.0000000") + " grads)";
                }
            }
        }
    }
    message += "\r\nPlease specify bearing format.";
    const std::vector<std::string> options4{"D&MS", "&Radians", "&Grads", "Decimal Degrees"};
    const int answer = askBearing ? askBearing("Bearing Format", message, options4, preset) : -1;
    // The chosen button's index is used directly as the unit number, so options4's order follows
    // the numbering tried above.
    bearingFormat_ = answer;
    // Without an answer or a callback, the record is withdrawn, reading ends and the unit falls
    // back to radians.
    if (answer < 0) {
        c.recordReady = false;
        result.endOfData = true;
        bearingFormat_ = Radians;
    } else {
        // The bearing stored earlier was converted as radians, the default while the unit was
        // unknown, so it is converted again here.
        if (answer != Radians) record.bearing = sectlin2::angleToRadians(c.rawBearing, int16_t(answer));
        result.bearingFormatChosen = true;
        result.chosenBearingFormat = answer;
    }
    bearingFormatUnknown_ = false;
    firstPointKept_ = false;
}

void GenioReader::formatErrorMessage(int number) const {
    const std::string& lb = LIB_STRG::LineBreak;
    std::string text = "Error when reading Moss file." + lb;
    if (number == kvr::rt::PathFileAccessError || number == 14) {
        text += "Line too long." + lb + lb + "Probable cause." + lb +
                "File has come from a UNIX workstation which has saved" + lb +
                "the end of line markers without carriage returns." + lb + lb + "See manual for ways of correcting this.";
    } else {
        text += "File not in correct format." + lb + "Nothing has been read from this file." + lb + fileName_ +
                ", line " + std::to_string(lineNumber_);
    }
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly);
}

CallResult GenioReader::read(GenioRecord& record, NamedPointData& named, const CallOptions& options) {
    CallResult result;
    Call c;
    record.startsString = false;
    // First-call set-up: radians, bearing unit unknown, and identity order codes, so position i
    // means code i until an order record arrives.
    if (!started_) {
        started_ = true;
        bearingFormat_ = Radians;
        bearingFormatUnknown_ = true;
        sectionName_.clear();
        sectionSubName_.clear();
        for (int i = 1; i <= TableTop; ++i) orderCodes_[i] = i;
    }
    try {
        while (!c.recordReady && !c.endOfData && (linesLeft() || !blank(lineBuffer_))) {
            // named is cleared each pass, so only the pass that yields the record leaves
            // named-point data.
            named = NamedPointData{};
            c.headerPass = false;
            c.noRecordThisPass = false;
            getLine();
            recognise(c, record, named, options);
            if (c.endOfData || c.recordReady) break;
            if (c.headerPass || c.noRecordThisPass) {
                c.recordReady = false;
            } else if (!sectionMode && c.keepNullPoints == 0 && geomcalc::FNEQUALS2(c.x, headerValues_[5], 0.0001) &&
                       geomcalc::FNEQUALS2(c.y, headerValues_[6], 0.0001)) {
                c.recordReady = false;
                lineBuffer_.clear();
            } else {
                c.recordReady = true;
            }
        }
    } catch (...) {
        const auto err = Errors::pendingFromCurrentException();
        const int n = err.number;
        // These fault numbers get the file-format message; any other fault goes to the general
        // handler.
        if (n == 14 || n == kvr::rt::PathFileAccessError || n == kvr::rt::SubscriptOutOfRange ||
            n == kvr::rt::TypeMismatch || n == kvr::rt::InputPastEndOfFile || n == kvr::rt::Overflow) {
            formatErrorMessage(n);
        } else {
            Errors::HandleError("Extracting MOSS data", err);
        }
        result.formatError = true;
        c.recordReady = false;
        if (!sectionMode) c.chainage = 0;
        c.bearing = c.value6 = c.x = c.y = 0;
        named = NamedPointData{};
        lineBuffer_.clear();
        // Moving to the end of the text makes every later call report end of data.
        pos_ = text_.size();
        fillRecord(c, record);
        result.endOfData = true;
        result.title = c.title;
        return result;
    }
    result.title = c.title;
    // When the lines run out without a record, the call reports end of data.
    if (!c.recordReady) result.endOfData = true;
    // On "999" the record is left untouched.
    if (c.endOfData) {
        result.endOfData = true;
        result.recordReady = false;
        return result;
    }
    fillRecord(c, record);
    // The joined texts are written only when set, so otherwise the record keeps earlier values.
    if (c.joinedTexts) {
        record.value4Text = c.value4Text;
        record.value5Text = c.value5Text;
    }
    // bearingStep may withdraw the record if the user declines to pick a unit, so recordReady is
    // read after it.
    bearingStep(c, record, result, options);
    result.recordReady = c.recordReady;
    return result;
}

}  // namespace genio2
