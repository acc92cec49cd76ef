#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "FastNumbers.h"
#include "RtError.h"
#include "RtNumber.h"

using kvr::gpf::appendFixed4;
using kvr::gpf::readLeadingNumber;

namespace {

std::string fixed4(double v) {
    std::string s;
    appendFixed4(s, v);
    return s;
}

}  // namespace

TEST(FastNumbers, LeadingNumbersReadAsTheRuntimeReadsThem) {
    struct Row {
        const char* field;
        bool holds;
    };
    const Row rows[] = {
        {"452.1250", true}, {"-999.0000", true}, {"+12.5", true},    {"12.5\"cover\"", true}, {".5", true},
        {"-.5", true},      {"5.", true},        {"1 000.5", true},  {"1.5E3", true},        {"2D2", true},
        {"1e", true},       {"12.3.4", true},    {"&H1F", true},     {"&O17", true},         {"0", true},
        {"-0", true},       {"abc", false},      {"-", false},       {".", false},           {"", false},
        {"+.", false},      {"&Hz", false},      {"x12", false},            {"00017", true},
        {"6000000.1234", true}, {"\t7\t", true}, {"- 5", true},
    };
    for (const Row& r : rows) {
        double v = -1;
        EXPECT_EQ(readLeadingNumber(r.field, v), r.holds) << r.field;
        const double expected = kvr::rt::Val(r.field);
        EXPECT_TRUE(v == expected && std::signbit(v) == std::signbit(expected)) << r.field << " gave " << v;
    }
    // Beyond the range of a double: overflow (error 6), on either road.
    double big = 0;
    try {
        readLeadingNumber("1e999", big);
        ADD_FAILURE() << "no overflow";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }

    std::mt19937_64 rng(3);
    for (int i = 0; i < 100000; ++i) {
        double x;
        const uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        const std::string text = i % 2 ? kvr::rt::formatFixed(std::fmod(x, 1e7), 4) : kvr::rt::CStr(x);
        double v;
        readLeadingNumber(text, v);
        ASSERT_EQ(v, kvr::rt::Val(text)) << text;
        // Read from a buffer whose bytes go on past the field, as in a file.
        const std::string buffer = text + ",98765432,1";
        double w;
        readLeadingNumber(std::string_view(buffer).substr(0, text.size()), w, buffer.data() + buffer.size());
        ASSERT_EQ(w, v) << text;
    }
}

TEST(FastNumbers, FourDecimalsMatchTheRuntimeFormat) {
    const std::pair<double, const char*> rows[] = {
        {0.0, "0.0000"},          {-999.0, "-999.0000"},        {0.00005, "0.0001"},
        {-0.00001, "0.0000"},     {-0.00004, "0.0000"},         {0.03125, "0.0313"},
        {2.67505, "2.6751"},      {452.125, "452.1250"},        {12.34, "12.3400"},
        {500000.00005, "500000.0001"}, {6000000.12345, "6000000.1235"}, {-6000000.12345, "-6000000.1235"},
        {9999.99995, "10000.0000"}, {1e9, "1000000000.0000"},   {123456789012.5, "123456789012.5000"},
        {0.001, "0.0010"},        {-0.0005, "-0.0005"},         {0.00015, "0.0002"},
    };
    for (const auto& [v, text] : rows) {
        EXPECT_EQ(fixed4(v), text) << v;
        EXPECT_EQ(fixed4(v), kvr::rt::formatFixed(v, 4)) << v;
    }
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> survey(-1e7, 1e7), small(-2, 2);
    for (int i = 0; i < 300000; ++i) {
        double v = i % 3 == 0 ? survey(rng) : small(rng);
        if (i % 5 == 0) v = std::round(v * 1e5) / 1e5;  // five decimals: many ties at the fourth
        if (i % 7 == 0) v = std::round(v * 1e4) / 1e4;
        if (i % 11 == 0) v = std::round(v * 32768) / 32768;  // 15 binary places: ties at the 15th digit
        ASSERT_EQ(fixed4(v), kvr::rt::formatFixed(v, 4)) << v;
    }
}
