#include <gtest/gtest.h>

#include <random>

#include "LIB_STRG.h"
#include "RecordFields.h"

using kvr::gpf::RecordFields;

namespace {

std::vector<std::string> scan(std::string_view line) {
    RecordFields f;
    std::vector<std::string> out;
    for (int k = 1; k <= f.split(line); ++k) out.emplace_back(f[k]);
    return out;
}

std::vector<std::string> library(std::string_view line) {
    std::vector<std::string> fields;
    int16_t count = 0;
    LIB_STRG::splitFields(line, ",", true, true, fields, count);
    if (count < 1) return {};
    return std::vector<std::string>(fields.begin() + 1, fields.begin() + 1 + count);
}

struct Case {
    std::string line;
    std::vector<std::string> fields;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c{
        {"", {}},
        {"   ", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {" a , b ", {"a", "b"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"17,\"TP\",452.1250,301.5000,12.3400,\"cover\"", {"17", "TP", "452.1250", "301.5000", "12.3400", "cover"}},
        {"\"a\"", {"a"}},
        {"\"a\",", {"a", ""}},
        {"\"\",\"\"", {"", ""}},
        {"\"a\"x,b", {"a", "", "b"}},        // the character after the closing quote is the separator
        {"\"a\" ,b", {"a", "", "b"}},        // so is a blank
        {"\"abc,d", {"\"abc", "d"}},         // unclosed: an ordinary field
        {"a,\"b", {"a", "\"b"}},
        {"ab\"c,d", {"ab\"c", "d"}},         // a quote inside a field is text
        {"\" a \",b", {"a", "b"}},           // quoted fields are trimmed too
        {std::string("a,b\0c,d", 7), {"a", "b"}},  // cut at NUL
        {std::string("\0a,b", 4), {}},
        {"\t1,2\t", {"\t1", "2\t"}},         // tabs are not trimmed
        {"1,,,,", {"1", "", "", "", ""}},
        {",", {"", ""}},
        {"\"\"\"", {"", ""}},
        {"\"a\"\"b\",c", {"a", "b\"", "c"}},
    };
    return c;
}

}  // namespace

TEST(RecordFields, SplitsTheWayTheSuitesFilesAreSplit) {
    for (const Case& c : cases()) EXPECT_EQ(scan(c.line), c.fields) << "line: " << c.line;
}

TEST(RecordFields, AgreesWithTheLibrarySplitterOnTrickyAndRandomLines) {
    for (const Case& c : cases()) EXPECT_EQ(scan(c.line), library(c.line)) << "line: " << c.line;
    std::mt19937 rng(7);
    const char alphabet[] = {'a', 'b', ',', ',', '"', ' ', ' ', '\t', '1', '.', '\0'};
    for (int i = 0; i < 20000; ++i) {
        std::string line(rng() % 14, ' ');
        for (char& ch : line) ch = alphabet[rng() % sizeof alphabet];
        ASSERT_EQ(scan(line), library(line)) << "line: [" << line << "]";
    }
}

TEST(RecordFields, NoticesAQuoteThatIsNeverClosed) {
    RecordFields f;
    f.split("1,\"TP\",1,2,3,\"cov");
    EXPECT_TRUE(f.quoteUnclosed());
    f.split("1,\"TP\",1,2,3,\"cover\"");
    EXPECT_FALSE(f.quoteUnclosed());
}
