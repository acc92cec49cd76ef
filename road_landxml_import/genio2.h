#pragma once
// The reader of GENIO exchange files (road-design data as text lines): one
// call returns one record, a point of a string, a point of a named-point
// string (label beginning with "*") or an offset/level pair of sectional
// data. Header and option records set the column layout, the order of the
// values, the bearing unit and the string headers. One reader object reads
// one file, so nothing read from one file changes how the next is read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace genio2 {

// Bearing units: 0 degrees, minutes and seconds packed (DDDMMSS.s),
// 1 radians, 2 grads, 3 decimal degrees.
enum BearingUnit : int { PackedDms = 0, Radians = 1, Grads = 2, DecimalDegrees = 3 };

inline constexpr double NoLevel = -999;

struct GenioRecord {
    std::string label;
    double x = 0, y = 0, z = 0, chainage = 0, value6 = 0, bearing = 0;
    bool startsString = false;
    std::string stringLabel = "    ", subLabel = "    ";
    double value8 = 0;
    std::string text9, text10;
    double offset = 0;
    // The string's dimension for string points; -1 a section point; 0 a section end.
    int kind = 0;
    bool xNegative = false, bothNegative = false;
    std::string value4Text, value5Text;
};

// What a named-point string delivers beside its record.
struct NamedPointData {
    std::string text;
    double value = 0;
    double angle = 0;
};

// The result of one call.
struct CallResult {
    bool recordReady = false;
    bool endOfData = false;
    // The user answered the bearing question in this call.
    bool bearingFormatChosen = false;
    int chosenBearingFormat = 0;
    // The data ended on a file that is not in the expected form.
    bool formatError = false;
    std::string title;
};

// The bearing question: title, message, option captions and preset index;
// returns the index chosen or a negative number for Cancel.
using BearingQuestion =
    std::function<int(const std::string&, const std::string&, const std::vector<std::string>&, int)>;

struct CallOptions {
    bool textSetsLabel = false;
    bool stopAtData = false;
    bool askBearingFormat = true;
};

// A text as the program writes a number (up to 15 significant digits).
std::string numberText(double v);

class GenioReader {
public:
    // The whole file's text; the name is shown in messages.
    GenioReader(std::string text, std::string fileName);

    // Reads the next record into `record` (the same record every call).
    CallResult read(GenioRecord& record, NamedPointData& named, const CallOptions& options = {});

    // Forgets the current string label (nothing else changes).
    void clearLabel() { stringLabel_.clear(); }

    // Lines met before any header or option record, and lines after an 082
    // record, are sectional data.
    bool leadingSectionData = true;
    bool sectionMode = false;
    BearingQuestion askBearing;

    // 1-based number of the next byte to read, and the text's length.
    size_t position() const { return pos_ + 1; }
    size_t length() const { return text_.size(); }
    int lineNumber() const { return lineNumber_; }
    int dimension() const { return dimension_; }

private:
    struct Call;
    bool linesLeft() const { return pos_ < text_.size(); }
    std::string nextLine();
    void getLine();
    void recognise(Call& c, GenioRecord& record, NamedPointData& named, const CallOptions& options);
    void reset(Call& c, GenioRecord& record);
    void parseFormat(const std::string& line);
    void parseOrder(const std::string& line);
    void parseStringHeader(Call& c, GenioRecord& record);
    void sectionHeader(Call& c);
    void sectionData(Call& c);
    void pointData(Call& c, NamedPointData& named, const CallOptions& options);
    void dispatch(Call& c, NamedPointData& named, int position, double number, const std::string& text);
    void fillRecord(Call& c, GenioRecord& record) const;
    void bearingStep(Call& c, GenioRecord& record, CallResult& result, const CallOptions& options);
    void formatErrorMessage(int number) const;

    std::string text_, fileName_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
    bool started_ = false;

    int fieldStart_[21] = {}, fieldEnd_[21] = {}, fieldKind_[21] = {};
    double headerValues_[21] = {};
    int valuesPerLine_ = 0;
    std::string stringLabel_, subLabel_;
    bool levelsInData_ = true;
    int dimension_ = 0;
    bool namedPointString_ = false;
    double orderCodes_[21] = {};
    int bearingFormat_ = Radians;
    std::string lineBuffer_;
    int sectionPointsLeft_ = 0;
    double sectionChainage_ = 0;
    std::string sectionName_, sectionSubName_;
    bool bearingFormatUnknown_ = true;
    bool firstPointKept_ = false;
    double firstX_ = 0, firstY_ = 0, firstBearing_ = 0;
};

// Splits a record line into fields by index (from 0); returns the highest
// index used. Fields without commas run in fixed columns: 3 for the record
// code, three of 4, then 10. "n=value" puts the value at index n. An index
// beyond `maxIndex` (or below 0) raises subscript error 9.
int splitRecord(const std::string& line, std::vector<std::string>& fields, int maxIndex);

}  // namespace genio2
