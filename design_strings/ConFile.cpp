/*
 * Reads a .CON file as a stream of numbers, whitespace- or comma-separated, across its text lines.
 * The file starts with 14 counts. Lines covered by the first eight counts are skipped whole, and
 * the last six counts give the row counts of the widening and resoil tables that follow. Any
 * mismatch raises an error through ConNumbers::fail. The lookups then interpolate a table along
 * the chainage.
 */
#include "ConFile.h"

#include <charconv>

#include "CrossSectionAt.h"
#include "NstReader.h"
#include "RailSettings.h"
#include "RtError.h"

namespace NEWSTRNG {

namespace rt = kvr::rt;

namespace {

// The numbers of a .CON file: a stream over lines, with whole-line skips.
class ConNumbers {
public:
    // Keeps references only, so the line vector and the file name must outlive the reader.
    ConNumbers(const std::vector<std::string>& lines, const std::string& file) : lines_(lines), file_(file) {}

    double next() {
        for (;;) {
            // Running out of lines while a number is still wanted raises error InputPastEndOfFile.
            if (line_ >= lines_.size()) fail(rt::InputPastEndOfFile, "Rows missing");
            const std::string& l = lines_[line_];
            while (pos_ < l.size() && (l[pos_] == ' ' || l[pos_] == ',' || l[pos_] == '\t')) ++pos_;
            if (pos_ >= l.size()) {
                ++line_;
                pos_ = 0;
                continue;
            }
            size_t end = pos_;
            while (end < l.size() && l[end] != ' ' && l[end] != ',' && l[end] != '\t') ++end;
            const char* b = l.data() + pos_;
            const char* e = l.data() + end;
            // A leading plus is stepped over because from_chars does not accept it.
            if (*b == '+') ++b;
            double v = 0;
            const auto [stop, ec] = std::from_chars(b, e, v);
            // The whole token must parse; "1.5x" raises TypeMismatch rather than giving 1.5.
            if (ec != std::errc() || stop != e) fail(rt::TypeMismatch, "Not a number: " + l.substr(pos_, end - pos_));
            pos_ = end;
            lastLine_ = line_;
            return v;
        }
    }
    // Skips whole lines from the line after the last number taken.
    void skipLines(int64_t n) {
        if (n <= 0) return;
        // Counts from the line after the last number taken, not from the current position. For
        // example, with the last number on line index 3 and n = 5, reading resumes at line index
        // 9.
        line_ = lastLine_ + 1 + size_t(n);
        pos_ = 0;
        // Sets lastLine_ so that a second skip without a number in between continues from the new
        // line.
        lastLine_ = line_ - 1;
        // line_ equal to the line count is allowed, which is a skip ending exactly at the end of
        // the file.
        if (line_ > lines_.size()) fail(rt::InputPastEndOfFile, "Lines missing");
    }
    // True when only blanks are left.
    bool atEnd() {
        for (; line_ < lines_.size(); ++line_, pos_ = 0)
            if (lines_[line_].find_first_not_of(" ,\t", pos_) != std::string::npos) return false;
        return true;
    }
    [[noreturn]] void fail(int number, const std::string& what) const {
        const size_t shown = std::min(line_, lines_.size() - (lines_.empty() ? 0 : 1)) + 1;
        rt::raise(number, what + " (.CON file " + file_ + ", line " + std::to_string(shown) + ")", int32_t(shown));
    }

private:
    const std::vector<std::string>& lines_;
    const std::string& file_;
    size_t line_ = 0, pos_ = 0, lastLine_ = 0;
};

int16_t count16(double v, const ConNumbers& in) {
    // A count must be a whole number within int16 range; 3.5 or 40000 raises TypeMismatch.
    if (v < -32768 || v > 32767 || v != double(int64_t(v))) in.fail(rt::TypeMismatch, "Not a count");
    return int16_t(v);
}

template <int Columns>
void readRows(ConNumbers& in, ConTable<Columns>& t, int16_t n) {
    // A negative count reads no rows.
    t.count = n < 0 ? 0 : n;
    // Row 0 stays unused, so count + 1 rows are allocated.
    t.rows.assign(size_t(t.count) + 1, {});
    for (int32_t r = 1; r <= t.count; ++r)
        for (int k = 0; k < Columns; ++k) t.rows[size_t(r)][size_t(k)] = in.next();
}

}  // namespace

void readConFile(const std::string& folder, const std::string& name, ConTables& tables) {
    // Clears the tables first, so any raise or early return leaves every table empty.
    tables = ConTables{};
    if (!isPlainStringName(name)) return;
    const std::string file = stringFile(resolveStringFolder(folder), name, ".con");
    std::vector<std::string> lines;
    if (file.empty() || !readTextLines(file, lines)) return;
    ConNumbers in(lines, file);
    std::array<int16_t, 14> counts{};
    // The 14 header counts, in file order.
    for (auto& c : counts) c = count16(in.next(), in);
    ConTables read;
    int64_t skipped = 0;
    // The first eight counts are line counts of sections this reader skips; negative ones add
    // nothing.
    for (int b = 0; b < 8; ++b) skipped += counts[size_t(b)] > 0 ? counts[size_t(b)] : 0;
    in.skipLines(skipped);
    readRows(in, read.conWidening, counts[8]);
    readRows(in, read.conLeftBatterResoil, counts[9]);
    readRows(in, read.conRightBatterResoil, counts[10]);
    readRows(in, read.conLeftVergeResoil, counts[11]);
    readRows(in, read.conCentreVergeResoil, counts[12]);
    readRows(in, read.conRightVergeResoil, counts[13]);
    // Anything other than blanks after the last table is an error.
    if (!in.atEnd()) in.fail(rt::TypeMismatch, "More rows than the header counts");
    // The tables are replaced only after the whole file has been read without error.
    tables = std::move(read);
}

bool lookupWidening(const ConTable<5>& w, double c, std::vector<int> columns, std::vector<double>& values) {
    const int32_t m = w.count;
    if (m < 1) return false;
    int32_t k = 0;
    for (int32_t r = 1; r <= m; ++r)
        if (w.chainage(r) >= c) {
            k = r;
            break;
        }
    values.clear();
    for (int col : columns) {
        if (k == 0)
            values.push_back(w.value(m, col));
        else if (k == 1)
            values.push_back(w.value(1, col));
        else
            values.push_back(interpolateValue(c, w.chainage(k - 1), w.chainage(k), w.value(k - 1, col),
                                              w.value(k, col)));
    }
    return true;
}

double resoilAt(const ConTable<2>& t, double c) {
    const int32_t m = t.count;
    if (m < 1) return 0;
    // The same bracketing as lookupWidening, but with the linear step written out. With rows at 0
    // and 100 holding depths 0.1 and 0.3, c = 50 gives 0.2.
    for (int32_t k = 1; k <= m; ++k)
        if (t.chainage(k) >= c) {
            if (k == 1) return t.value(1, 1);
            const double c0 = t.chainage(k - 1), d0 = t.value(k - 1, 1);
            return d0 + (t.value(k, 1) - d0) * (c - c0) / (t.chainage(k) - c0);
        }
    return t.value(m, 1);
}

}  // namespace NEWSTRNG
