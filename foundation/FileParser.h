#pragma once
// A text file of delimited records as a table of cells addressed by column
// and row (both from 1). Reading can keep only the records whose point (given
// by their X and Y columns) lies on a background model. A long read or parse
// lets window events run, so a cancel button can set `cancelit` to stop it.
#include <cstdint>
#include <string>
#include <vector>

class FileParser {
public:
    // Set by anyone to stop the current read or parse; cleared when one
    // starts and when a read stops because of it.
    bool cancelit = false;
    // True while a read or parse runs.
    bool busy = false;

    // Reads the file's non-empty lines as records and parses them. With xCol,
    // yCol and backgroundidx all above 0, only records whose fields xCol and
    // yCol (split at ",") give a point on background model backgroundidx are
    // kept; a model number that is not loaded is refused with a message.
    // True when at least one record was kept. A missing file gives false.
    bool getFile(const std::string& fileName, int16_t xCol, int16_t yCol, int16_t backgroundidx);
    // Takes Lines[1..numLines] as the records and parses them; always true.
    bool setFile(const std::string& fileName, const std::vector<std::string>& Lines, int32_t numLines);

    // The cell's text; empty for a row outside 1 to NumberOfRows or a field
    // the record does not have.
    std::string getValue(int32_t column, int32_t row) const;
    int32_t NumberOfRows() const { return numberOfRows_; }
    // The largest field count any parse of this table has met; never lowered.
    int16_t NumberOfCols() const { return largestFieldCount_; }

    const std::string& DelimitedBy() const { return delimitedBy_; }
    // Sets the delimiter (empty means ","); records held are parsed again.
    void setDelimitedBy(const std::string& delimiter);

    // Drops the cells and the records.
    void tearDown();

private:
    void parse();
    // Lets window events run after the first unit of work, then at most
    // every few hundredths of a second, so the window stays responsive
    // without slowing large files down.
    void letEventsRun();

    std::vector<std::string> lines_{std::string()};  // records at 1 to numberOfRows_
    int32_t numberOfRows_ = 0;
    int16_t largestFieldCount_ = 0;
    std::string delimitedBy_;
    // The cells of each parsed record (row r at r − 1); a row not parsed
    // (a parse stopped by cancel) has none.
    std::vector<std::vector<std::string>> cells_;
    int64_t lastEvents_ = 0;
};
