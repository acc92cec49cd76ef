#pragma once
// The untyped value some routines pass around: empty, a number, a text or a
// date. Conversions, comparison and arithmetic follow these rules:
// an empty value reads as 0 or as empty text; a text that reads as a number
// takes part in arithmetic, any other text raises type mismatch (13); a
// number compares below any text.
#include <string>
#include <string_view>
#include <variant>

namespace kvr::rt {

class Variant {
public:
    enum class Kind { Empty, Number, Text, Date };

    Variant() = default;
    Variant(double v) : v_(v) {}
    Variant(int v) : v_(static_cast<double>(v)) {}
    Variant(long v) : v_(static_cast<double>(v)) {}
    Variant(long long v) : v_(static_cast<double>(v)) {}
    Variant(short v) : v_(static_cast<double>(v)) {}
    Variant(float v) : v_(static_cast<double>(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    static Variant fromDate(double dateValue) {
        Variant r;
        r.v_ = DateValue{dateValue};
        return r;
    }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isText() const { return kind() == Kind::Text; }
    bool isDate() const { return kind() == Kind::Date; }

    // The value as a number: empty 0, a date its day count, a text its number
    // (13 when it does not read as one).
    double toNumber() const;
    // The value as text: empty "", a number as Str prints it, a date
    // in the general date form ("dd/mm/yyyy hh:nn:ss", date or time alone
    // when the other part is zero).
    std::string toText() const;
    // The value as a date value: a number as it is, a text read as a date
    // ("dd/mm/yyyy", "yyyy-mm-dd", "dd mmm yyyy", with an optional time), 13
    // when it is none.
    double toDate() const;

    // True for a number, an empty value or a text that reads as a number
    // (a date is not numeric).
    bool isNumeric() const;

    // The text held; empty for other kinds.
    const std::string& text() const;

private:
    struct DateValue {
        double days;
        bool operator==(const DateValue&) const = default;
    };
    std::variant<std::monostate, double, std::string, DateValue> v_;

    friend bool identical(const Variant& a, const Variant& b) { return a.v_ == b.v_; }
};

// Comparison of two untyped values: numbers and dates by
// value, texts without regard to letter case, a number below a text, an empty
// value as 0 against a number and as "" against a text. -1, 0 or 1.
int compare(const Variant& a, const Variant& b);

// Sum and difference: a date stays a date, a text that reads as a number
// counts as that number (13 otherwise), an empty value as 0.
Variant add(const Variant& a, const Variant& b);
Variant subtract(const Variant& a, const Variant& b);

// Reads a date written as text: day/month/year with "/", "-" or "." (or
// year-month-day when the first part has four digits), or a day, a month
// name and a year; an optional time h:m[:s]. Empty when it is none.
bool parseDateText(std::string_view text, double& date);

}  // namespace kvr::rt
