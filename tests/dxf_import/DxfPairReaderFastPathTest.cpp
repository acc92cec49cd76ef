// The pair reader's short ways: plain decimal numbers read straight must be
// the very doubles std::from_chars gives (checked against it on a table of
// edge forms and on random texts), and a code line of any form must give the
// pair, line and error the whole way gives.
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

// "" when both ways agree on the stop and the bits of the value, else what differs.
std::string disagreement(const std::string& s) {
    const char* end = s.data() + s.size();
    double straight = 0;
    const char* stop = kvr::dxf::dxfPlainDecimal(s.data(), end, straight);
    if (!stop) return "";  // not a plain decimal: from_chars reads it
    double wanted = 0;
    const auto [wantedStop, ec] = std::from_chars(s.data(), end, wanted);
    if (ec != std::errc()) return "from_chars refuses \"" + s + "\"";
    if (stop != wantedStop) return "stops differ on \"" + s + "\"";
    if (std::memcmp(&straight, &wanted, sizeof wanted) != 0) return "values differ on \"" + s + "\"";
    return "";
}

}  // namespace

TEST(DxfPlainDecimal, GivesTheDoublesFromCharsGives) {
    // Forms at the edges: signs and zeros, a bare or leading point, the last
    // whole numbers a double holds exactly, digits past the limit, exponents,
    // trailing text.
    const char* edges[] = {"0",         "-0",       "-0.0",     "1.",       ".5",        "-.5",
                           "00001.2500", "4.35",     "0.1",      "123abc",   "1.5.5",     "1,5",
                           "9007199254740992",      "9007199254740993",     "9007199254740992.0",
                           "12345678901234567890",  "0.0000000000000000001", "1e5",       "1.e5",
                           "2E-3",      "6000000.000", "-12.250",  "500123.4567", "0x10"};
    for (const char* e : edges) EXPECT_EQ(disagreement(e), "");
    // Forms the short way must leave to from_chars.
    for (const char* e : {"", "-", ".", "-.", "1e5", "inf", "nan", "+1", " 1", "12345678901234567890"}) {
        double v = 0;
        EXPECT_EQ(kvr::dxf::dxfPlainDecimal(e, e + std::strlen(e), v), nullptr) << e;
    }
    std::mt19937_64 random(93);
    const char alphabet[] = "0123456789.-e";
    int straight = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string s;
        if (i % 2 == 0) {
            for (int k = 0, n = 1 + int(random() % 22); k < n; ++k) s += alphabet[random() % 13];
        } else {
            // Coordinates as drawings write them: up to twelve decimals.
            const double v = std::ldexp(double(random() >> 11), int(random() % 80) - 60) * (random() % 2 ? 1 : -1);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", int(random() % 12), v);
            s = buf;
        }
        double v = 0;
        straight += kvr::dxf::dxfPlainDecimal(s.data(), s.data() + s.size(), v) != nullptr;
        ASSERT_EQ(disagreement(s), "");
    }
    EXPECT_GT(straight, 100000) << "the short way is taken by most texts";
}

TEST(DxfPairReader, EveryFormOfCodeLineGivesThePairLineAndErrorOfTheWholeWay) {
    struct Case {
        const char* codeLine;
        bool ok;
        int code;
    };
    const Case cases[] = {
        {"0", true, 0},          {"  10", true, 10},        {"\t 20 \t", true, 20},   {"-5", true, -5},
        {"999999999", true, 999999999},                     {"1000000000", true, 1000000000},
        {"2147483647", true, 2147483647},                   {"2147483648", false, 0},  {"-0", true, 0},
        {"+5", false, 0},        {"5x", false, 0},          {"", false, 0},            {" ", false, 0},
        {"-", false, 0},         {"1 0", false, 0},         {"0010", true, 10},
    };
    for (const char* end : {"\n", "\r\n", "\r"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.codeLine) + " ending " + (end[0] == '\n' ? "LF" : end[1] ? "CRLF" : "CR"));
            // A good pair first, so that a bad code line is not the file's first line.
            const std::string e(end);
            const std::string file = "0" + e + "SECTION" + e + c.codeLine + e + "value" + e + "0" + e + "EOF" + e;
            DxfPairReader r(file, "c.dxf");
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.line(), 1);
            if (c.ok) {
                ASSERT_TRUE(r.next());
                EXPECT_EQ(r.code(), c.code);
                EXPECT_EQ(r.raw(), "value");
                EXPECT_EQ(r.line(), 3);
            } else {
                try {
                    r.next();
                    ADD_FAILURE() << "no error";
                } catch (const kvr::rt::Error& err) {
                    EXPECT_EQ(err.number(), kvr::rt::TypeMismatch);
                    EXPECT_EQ(err.line(), 3);
                    EXPECT_NE(err.description().find("c.dxf"), std::string::npos) << err.description();
                }
            }
            // Reading goes on with the next pair either way.
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.raw(), "EOF");
            EXPECT_EQ(r.line(), 5);
            EXPECT_FALSE(r.next());
            EXPECT_EQ(r.bytesRead(), r.size());
        }
    }
}

// Every value of a drawing read as a number gives the double std::from_chars
// gives for its first field (a plus sign dropped), or the type mismatch
// naming its line when that field is no finite number: plain decimals of
// every length, forms around them, values in the last bytes of the file and
// a last line without its line end. The cheap check of a plain decimal holds
// only for values that read without fail, and for every plain decimal of up
// to sixteen characters away from the file's end; a pair read again after
// going back to its place reads as it did, error and line alike.
TEST(DxfPairReader, NumbersAreThoseFromCharsGivesForTheFirstField) {
    std::mt19937_64 random(9393);
    const char* forms[] = {"", "-", ".", "-.", "1.", ".5", "-0", "+5", " 5", "5 ", "5,6", "1e5", "1.5e-3", "inf",
                           "nan", "12a", "1.2.3", "--1", "0x10", "9007199254740993", "9007199254740992",
                           "1234567890123456", "123456789012345.6789", "0.1234567890123456789", "1E+308", "1e999"};
    const char alphabet[] = "0123456789.-";
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> values;
        std::string file;
        for (int i = 0; i < 2000; ++i) {
            std::string v;
            switch (i % 4) {
            case 0: v = forms[random() % std::size(forms)]; break;
            case 1:
                for (int k = 0, n = 1 + int(random() % 24); k < n; ++k) v += alphabet[random() % 12];
                break;
            default: {
                char buf[64];
                const double x = std::ldexp(double(random() >> 11), int(random() % 90) - 60) * (random() % 2 ? 1 : -1);
                std::snprintf(buf, sizeof buf, "%.*f", int(random() % 17), x);
                v = buf;
            }
            }
            values.push_back(v);
            file += " 10\n" + v + (i + 1 < 2000 || round % 2 ? "\r\n" : "");
        }
        DxfPairReader r(file, "n.dxf");
        std::vector<DxfPairReader::Place> places;
        std::vector<std::string> numbers;  // each value as read: its bits, or the error
        auto read = [&r] {
            try {
                const double v = r.number();
                return std::string(reinterpret_cast<const char*>(&v), sizeof v);
            } catch (const kvr::rt::Error& err) {
                return err.description() + " " + std::to_string(err.line());
            }
        };
        for (size_t i = 0; i < values.size(); ++i) {
            places.push_back(r.place());
            ASSERT_TRUE(r.next());
            numbers.push_back(read());
            const std::string& v = values[i];
            const bool plain = !v.empty() && v.size() <= 16 && v.find_first_not_of("0123456789.-") == std::string::npos &&
                               v.find_first_of("0123456789") != std::string::npos && v.find('-', 1) == std::string::npos &&
                               v.find('.') == v.rfind('.');
            const bool farFromEnd = v.data() != nullptr && file.size() - size_t(r.raw().data() - file.data()) >= 16;
            if (r.isPlainDecimal()) EXPECT_TRUE(plain) << v;
            else EXPECT_FALSE(plain && farFromEnd) << v;
            std::string_view field = r.firstField();
            if (!field.empty() && field[0] == '+' && field.size() > 1 && field[1] != '+' && field[1] != '-')
                field.remove_prefix(1);
            double want = 0;
            const auto [stop, ec] = std::from_chars(field.data(), field.data() + field.size(), want);
            const bool good = !field.empty() && ec == std::errc() && stop == field.data() + field.size() && std::isfinite(want);
            SCOPED_TRACE("\"" + values[i] + "\"");
            try {
                const double got = r.number();
                ASSERT_TRUE(good);
                ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " " << want;
            } catch (const kvr::rt::Error& err) {
                ASSERT_FALSE(good);
                EXPECT_EQ(err.number(), kvr::rt::TypeMismatch);
                EXPECT_EQ(err.line(), int(2 * i + 1));
                ASSERT_FALSE(r.isPlainDecimal());
            }
        }
        EXPECT_FALSE(r.next());
        for (size_t i = 0; i < places.size(); i += 7) {
            r.goTo(places[i]);
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.code(), 10);
            EXPECT_EQ(r.line(), int64_t(2 * i + 1));
            EXPECT_EQ(read(), numbers[i]) << values[i];
        }
    }
}
