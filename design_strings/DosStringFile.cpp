/*
 * Reads the item stream of a DOS .STG or .VRG text into row vectors. DosItems cuts the text into
 * items and keeps count of lines. ItemReader converts each item into a field inside a step of the
 * caller's runner, and once the runner declines a step it skips every later item. section reads a
 * count and then that many rows with a row reader. parse ties these together: the end of the text,
 * thrown from inside any row, becomes an Ended result, which wins over a failed item.
 */
#include "DosStringFile.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Errors.h"
#include "RtError.h"
#include "StringTable.h"

namespace STRINGs {

namespace rt = kvr::rt;

namespace {

// Thrown by next when the text runs out, so the read leaves the body at whatever depth it is;
// parse catches it.
struct EndOfItems {};

// The item stream of one file.
class DosItems {
public:
    // Both the text and the file name are held by reference, so the strings must outlive the
    // object; parse keeps them alive for the whole read.
    DosItems(const std::string& text, const std::string& file) : s_(text), file_(file) {}

    // True when nothing but blanks and line ends is left.
    bool atEnd() {
        skipBlank(true);
        return p_ >= s_.size();
    }
    int line() const { return line_; }

    // The next item's text; a number ends at a blank. Throws EndOfItems at the end.
    std::string next(bool numeric) {
        // atEnd skips the line ends that the previous item left, so an item can start on a later
        // line and a comma at a line end gives no empty item: "1,\n2" reads 1 and then 2.
        if (atEnd()) throw EndOfItems{};
        itemLine_ = line_;
        std::string item;
        // A quote with no closing quote takes the rest of the text. Anything after the closing
        // quote on its line is dropped, up to and including a comma.
        if (s_[p_] == '"') {
            const size_t close = s_.find('"', p_ + 1);
            const size_t end = close == std::string::npos ? s_.size() : close;
            item = s_.substr(p_ + 1, end - p_ - 1);
            p_ = end == s_.size() ? end : end + 1;
            skipToDelimiter();
            return item;
        }
        // Two commas in a row give an empty item, which toNumber reads as 0. For a number a blank
        // ends the item, so "1 2" gives the two items 1 and 2.
        while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != '\n' && s_[p_] != '\r' &&
               !(numeric && (s_[p_] == ' ' || s_[p_] == '\t')))
            item += s_[p_++];
        if (!numeric)
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        // Only blanks are skipped here, so a line end stays in place for the next call's atEnd to
        // count.
        skipBlank(false);
        if (p_ < s_.size() && s_[p_] == ',') ++p_;
        return item;
    }

    // The line reported is itemLine_, where the last item started, not the current scan position.
    [[noreturn]] void fail(int number, const std::string& what) const {
        rt::raise(number, what + " (string file " + file_ + ", line " + std::to_string(itemLine_) + ")", itemLine_);
    }

private:
    // Blanks; with `lineEnds` also line ends (counted).
    void skipBlank(bool lineEnds) {
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == ' ' || c == '\t') {
                ++p_;
            } else if (lineEnds && (c == '\r' || c == '\n')) {
                if (c == '\n') ++line_;
                ++p_;
            } else {
                break;
            }
        }
    }
    // After a quoted text: anything up to and including the next comma, or up to the line end.
    void skipToDelimiter() {
        while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != '\n' && s_[p_] != '\r') ++p_;
        if (p_ < s_.size() && s_[p_] == ',') ++p_;
    }

    const std::string& s_;
    const std::string& file_;
    size_t p_ = 0;
    int line_ = 1;
    int itemLine_ = 1;
};

// An empty item gives 0. A leading '+' is dropped because std::from_chars does not accept it.
// Trailing characters make the whole item not a number, as with "1.5m".
double toNumber(const std::string& item, const DosItems& items) {
    if (item.empty()) return 0;
    const char* b = item.data();
    const char* e = b + item.size();
    if (*b == '+') ++b;
    double v = 0;
    const auto [end, ec] = std::from_chars(b, e, v);
    if (ec == std::errc::result_out_of_range) items.fail(rt::Overflow, "Number out of range: " + item);
    if (ec != std::errc() || end != e) items.fail(rt::TypeMismatch, "Not a number: " + item);
    return v;
}

// Reads items into fields, each field a step of the runner.
class ItemReader {
public:
    ItemReader(DosItems& items, Errors::StepRunner& run) : items_(items), run_(run) {}

    void number(double& out) { item(true, [&](const std::string& t) { out = toNumber(t, items_); }); }
    void single(float& out) {
        item(true, [&](const std::string& t) {
            const double v = toNumber(t, items_);
            // The range is checked in double before narrowing, so 1e39 raises overflow rather than
            // becoming infinity.
            if (std::abs(v) > double(std::numeric_limits<float>::max()))
                items_.fail(rt::Overflow, "Number out of range: " + t);
            out = float(v);
        });
    }
    void integer(int16_t& out) {
        item(true, [&](const std::string& t) {
            // The value is rounded before the range check, so "32767.4" passes as 32767 while
            // "32767.6" rounds to 32768 and overflows.
            const double v = std::nearbyint(toNumber(t, items_));
            if (v < -32768 || v > 32767) items_.fail(rt::Overflow, "Number out of range: " + t);
            out = int16_t(v);
        });
    }
    // Value `field` of a horizontal alignment record, refused when no alignment could hold it.
    void horizontalValue(int field, double& out) {
        item(true, [&](const std::string& t) {
            const double v = toNumber(t, items_);
            const std::string why = DesignStrings::horizontalValueProblem(field, v);
            if (!why.empty()) items_.fail(DesignStrings::BadStringFileFormat, why);
            out = v;
        });
    }
    void text(std::string& out) { item(false, [&](const std::string& t) { out = t; }); }
    bool failed() const { return failed_; }

private:
    template <class F>
    void item(bool numeric, F&& convert) {
        // After one declined step nothing more is taken from the stream. Unread fields keep their
        // values, and section loops stop at their next check.
        if (failed_) return;
        // The text is taken from the stream once, before the step, so however the runner handles
        // the conversion, the stream does not move again for this item.
        const std::string t = items_.next(numeric);
        if (!run_.step([&] { convert(t); })) failed_ = true;
    }
    DosItems& items_;
    Errors::StepRunner& run_;
    bool failed_ = false;
};

// A section: its count, then that many rows.
template <class Row, class ReadRow>
void section(ItemReader& in, std::vector<Row>& rows, ReadRow&& readRow) {
    // A count that fails to read stays 0, and a negative count reads as no rows.
    int16_t count = 0;
    in.integer(count);
    rows.clear();
    for (int i = 0; i < count && !in.failed(); ++i) {
        Row r{};
        // A row that a failed item left partly read is still appended; the parse then reports
        // Failed.
        readRow(r);
        rows.push_back(std::move(r));
    }
}

void alignment7(ItemReader& in, std::array<double, 7>& r) {
    // The field index 0 to 6 lets horizontalValueProblem judge each value by its place in the
    // record.
    for (int i = 0; i < 7; ++i) in.horizontalValue(i, r[size_t(i)]);
}
void vertical(ItemReader& in, std::array<double, 3>& r) {
    for (double& v : r) in.number(v);
}
void verge(ItemReader& in, DosVergeRow& r) {
    in.number(r.chainage);
    for (float* v : {&r.vergeWidth, &r.kerbHeight, &r.vergeEndHeight, &r.batterGradient, &r.batterWidth}) in.single(*v);
    in.text(r.batterString);
}

template <class Body>
DosParse parse(const std::string& text, const std::string& fileName, Errors::StepRunner& run, Body&& body) {
    DosItems items(text, fileName);
    ItemReader in(items, run);
    try {
        body(items, in);
    } catch (const EndOfItems&) {
        // Ended is returned even when an earlier item failed.
        return DosParse::Ended;
    }
    return in.failed() ? DosParse::Failed : DosParse::Read;
}

}  // namespace

DosParse parseStgText(const std::string& text, const std::string& fileName, DosStgRecord& record,
                      Errors::StepRunner& run) {
    return parse(text, fileName, run, [&](DosItems& items, ItemReader& in) {
        section(in, record.horizontal, [&](auto& r) { alignment7(in, r); });
        section(in, record.leftVertical, [&](auto& r) { vertical(in, r); });
        section(in, record.xfall, [&](DosXfallRow& r) {
            in.number(r.chainage);
            in.single(r.leftXfall);
            in.text(r.leftEdgeString);
            in.single(r.rightXfall);
            in.text(r.rightEdgeString);
            in.integer(r.extra);
        });
        section(in, record.offsets, [&](DosOffsetRow& r) {
            in.number(r.chainage);
            for (float* v : {&r.leftAlignOffset, &r.leftEdgeOffset, &r.rightAlignOffset, &r.rightEdgeOffset})
                in.single(*v);
        });
        // The vector is cleared first, so a file without this optional section, or a read that has
        // already failed, leaves it empty.
        record.rightVertical.clear();
        if (!in.failed() && !items.atEnd()) section(in, record.rightVertical, [&](auto& r) { vertical(in, r); });
    });
}

DosParse parseVrgText(const std::string& text, const std::string& fileName, DosVrgRecord& record,
                      Errors::StepRunner& run) {
    return parse(text, fileName, run, [&](DosItems&, ItemReader& in) {
        // Both sides must be present: a text that stops after the left section throws EndOfItems
        // and gives Ended.
        section(in, record.left, [&](DosVergeRow& r) { verge(in, r); });
        section(in, record.right, [&](DosVergeRow& r) { verge(in, r); });
    });
}

}  // namespace STRINGs
