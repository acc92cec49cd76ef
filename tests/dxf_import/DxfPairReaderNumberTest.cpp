// Numbers read by the pair reader against the reading they must keep: the
// value's first field, leading blanks and one plus sign skipped, read by
// std::from_chars up to blanks and a comma or the end, finite, or else the
// type mismatch naming the line. number(), integer(), isNumber() and
// quickNumber() are checked bit for bit on edge forms and on random texts of
// every length, placed at the very start of the bytes, in the middle, and as
// the last bytes of the file.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DxfPairReader.h"
#include "RtError.h"

using kvr::dxf::DxfPairReader;

namespace {

// The reading kept as it stands: true, with the number, when the value's
// first field is a finite number.
bool wanted(std::string_view value, double& out) {
    const char* p = value.data();
    const char* end = p + value.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (p < end && blank(*p)) ++p;
    const bool plus = p < end && *p == '+';
    if (plus) ++p;
    if (p == end || (plus && (*p == '+' || *p == '-'))) return false;
    double v = 0;
    const auto [stop, ec] = std::from_chars(p, end, v);
    if (ec != std::errc()) return false;
    const char* q = stop;
    while (q < end && blank(*q)) ++q;
    if ((q < end && *q != ',') || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string bits(double v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

// x as text, whatever the locale.
std::string text(double x, std::chars_format form, int precision) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x, form, precision).ptr);
}

// A random value: plain decimals of every length and form, formatted
// doubles, exponents, hex, blanks, signs and stray bytes.
std::string randomValue(std::mt19937_64& random) {
    const double x = std::ldexp(double(random() >> 11), int(random() % 140) - 100) * (random() % 2 ? 1 : -1);
    switch (random() % 9) {
    case 0: {
        std::string s;
        const char alphabet[] = "0123456789.-";
        for (int k = 0, n = 1 + int(random() % 40); k < n; ++k) s += alphabet[random() % 12];
        return s;
    }
    case 1: {
        std::string s = random() % 2 ? "-" : "";
        for (int k = 0, n = int(random() % 24); k < n; ++k) s += char('0' + random() % 10);
        if (random() % 4) s.insert(s.size() - std::min<size_t>(s.size(), random() % 24), ".");
        return s;
    }
    case 2: return text(x, std::chars_format::fixed, int(random() % 20));
    case 3: return text(x, std::chars_format::general, 17);
    case 4: return text(x, std::chars_format::general, 1 + int(random() % 17));
    case 5: return text(x, std::chars_format::hex, int(random() % 14));
    case 6: {
        // Sixteen digits, about 2^53 or above it, with a point somewhere.
        std::string s = std::to_string(random() % 2 ? 9007199254740992ull - 50 + random() % 100
                                                    : 9007199254740992ull + random() % 992800745259008ull);
        if (random() % 2) s.insert(random() % (s.size() + 1), ".");
        return random() % 2 ? "-" + s : s;
    }
    case 7: {
        std::string s = text(x, std::chars_format::fixed, int(random() % 12));
        const char* around[] = {" ", "\t", "+", ",7", " ,", "e5", "E-3", "x", "  "};
        if (random() % 2) s = around[random() % 9] + s;
        else s += around[random() % 9];
        return s;
    }
    default: return text(x, std::chars_format::fixed, int(random() % 6));
    }
}

}  // namespace

TEST(DxfPairReaderNumbers, EveryValueReadsAsItsFirstFieldWherever) {
    const char* edges[] = {"0", "-0", "-0.0", "0.", ".0", "-.0", ".", "-", "-.", "", "1.", ".5", "-.5", "+5", "++5",
                           "+-5", " 5", "5 ", " 5 , 6", "5,6", "1e", "1e5", "1.5e-3", "-1E+308", "1e999", "-1e999",
                           "1e-400", "4.9e-324", "2.2250738585072011e-308", "inf", "-inf", "nan", "infinity", "0x10",
                           "0x1p3", "9007199254740992", "9007199254740993", "-9007199254740993", "900719925474099.3",
                           "9007199254740992.5", "9999999999999999", "99999999999999999", "1234567890123456789",
                           "12345678901234567890", "0.00000000000000000001", "000000000000000000000000001.5",
                           "999.9999999999999", "9.9999999999999999", "2457980.340819734", "-59.50000000000001",
                           "1.7976931348623157e308", "1.7976931348623159e308", "5.5.5", "--1", "-1-", "12a", "1 2",
                           "123456789012345678901234567890123456789012345678901234567890123456789.5",
                           "0.1234567890123456789012345678901234567890123456789012345678901234567890",
                           "2147483647", "2147483647.5", "2147483648", "-2147483648", "-2147483648.5", "-2147483649",
                           "0.5", "1.5", "2.5", "-2.5", "1234567890", "12345678", "123456789", "-000000001"};
    std::mt19937_64 random(930);
    int quick = 0, total = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<std::string> values;
        if (round == 0) values.assign(std::begin(edges), std::end(edges));
        for (int i = 0; i < 3000; ++i) values.push_back(randomValue(random));
        // Every edge form also first in the file and last in it, with and
        // without a line end.
        if (round < 4) values.insert(values.begin(), edges[random() % std::size(edges)]);
        if (round >= 1 && round < 4) values.back() = edges[random() % std::size(edges)];
        std::string file;
        for (size_t i = 0; i < values.size(); ++i)
            file += " 10\n" + values[i] + (i + 1 < values.size() || round % 2 ? (round % 3 ? "\n" : "\r\n") : "");
        DxfPairReader r(file, "n.dxf");
        for (size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(r.next());
            const std::string& v = values[i];
            SCOPED_TRACE("\"" + v + "\" at " + std::to_string(i));
            ASSERT_EQ(r.raw(), v);
            double want = 0;
            const bool good = wanted(v, want);
            EXPECT_EQ(r.isNumber(), good);
            double q = 0;
            if (r.quickNumber(q)) {
                ++quick;
                ASSERT_TRUE(good);
                ASSERT_EQ(bits(q), bits(want)) << q << " " << want;
            }
            ++total;
            try {
                const double got = r.number();
                ASSERT_TRUE(good);
                ASSERT_EQ(bits(got), bits(want)) << got << " " << want;
            } catch (const kvr::rt::Error& err) {
                ASSERT_FALSE(good);
                EXPECT_EQ(err.number(), kvr::rt::TypeMismatch);
                EXPECT_EQ(err.line(), int(2 * i + 1));
            }
            try {
                const int32_t got = r.integer();
                ASSERT_TRUE(good && want >= -2147483648.5 && want < 2147483647.5);
                EXPECT_EQ(got, int32_t(std::nearbyint(want)));
            } catch (const kvr::rt::Error& err) {
                ASSERT_FALSE(good && want >= -2147483648.5 && want < 2147483647.5);
                EXPECT_EQ(err.number(), good ? kvr::rt::Overflow : kvr::rt::TypeMismatch);
            }
        }
        EXPECT_FALSE(r.next());
    }
    // Most values are plain decimals: the short way must be the one they take.
    EXPECT_GT(quick, total / 3);
}
