#include "FeatDataFile.h"

#include <unistd.h>

#include <filesystem>

#include "Cp1252.h"
#include "Errors.h"
#include "Interaction.h"
#include "KeepWritten.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "ShortestNumber.h"
#include "SymbolFileLines.h"

namespace features_editor {

namespace {

// Error 9, naming the definition and, when writing, the file.
[[noreturn]] void subscriptError(int i, const std::string& file) {
    throw kvr::rt::Error(kvr::rt::SubscriptOutOfRange,
                         kvr::rt::standardDescription(kvr::rt::SubscriptOutOfRange) + " (definition " +
                             std::to_string(i) + (file.empty() ? std::string() : " written to " + file) + ")");
}

// Definition i's count, checked against the table's arrays (`row` its first
// stroke row): a negative count or strokes past the table raise error 9.
int checkedCount(const FeatFile::FeatureSymbolTables& t, int i, int row, const std::string& file = {}) {
    if (i < 1 || i >= static_cast<int>(t.FeatureDefNames.size()) || i >= static_cast<int>(t.LinesPerFeatureDef.size()))
        subscriptError(i, file);
    const int count = t.LinesPerFeatureDef[static_cast<size_t>(i)];
    if (count < 0 || row + count > static_cast<int>(t.FeatureDefLines.size())) subscriptError(i, file);
    return count;
}

}  // namespace

bool Save_FeatData(const std::string& fileName, const FeatFile::FeatureSymbolTables& t, int firstDefinition) {
    if (fileName.empty()) return false;
    const kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Save Featdata File");
    kvr::rt::SeqFile f;
    const bool opened = run.step([&] {
        const std::string target = kvr::rt::resolvePath(fileName);
        std::error_code ec;
        // A write-protected file is refused, even for a user whom the system would let write.
        if (std::filesystem::exists(target, ec) &&
            (::access(target.c_str(), W_OK) != 0 ||
             (std::filesystem::status(target, ec).permissions() & std::filesystem::perms::owner_write) ==
                 std::filesystem::perms::none))
            throw kvr::rt::Error(kvr::rt::PathFileAccessError,
                                 kvr::rt::standardDescription(kvr::rt::PathFileAccessError));
        f.openReplacing(fileName);
    });
    if (!opened || !f.isOpen()) return false;
    const int first = std::max(1, firstDefinition);
    int row = t.firstRow(first);
    // The file's text is formed first: the lines of the old file whose values
    // are unchanged keep their text (their number forms).
    std::string text;
    for (int i = first; i <= t.lastfeat; ++i) {
        int count = 0;
        const bool written = run.step([&] {
            count = checkedCount(t, i, row, fileName);
            // Singles in the shortest text that reads back as the same single.
            std::string entry = FeatFile::symbolNameLine(t.FeatureDefNames[static_cast<size_t>(i)]) + "\r\n" +
                                FeatFile::symbolCountLine(count) + "\r\n";
            for (int k = row; k < row + count; ++k)
                entry += FeatFile::symbolStrokeLine(t.FeatureDefLines[static_cast<size_t>(k)]) + "\r\n";
            text += entry;
        });
        if (!written) {
            f.discard();
            return false;
        }
        row += std::max(0, count);
    }
    const bool closed = run.step([&] {
        f.putBytes(kvr::io::keepWrittenLinesOf(fileName, kvr::cp1252::fromUtf8(text)));
        f.close();
    });
    if (f.isOpen()) f.discard();
    return closed && !run.left();
}

bool Delete_FeatData(int number, FeatFile::FeatureSymbolTables& t) {
    if (number <= 0 || number > t.lastfeat) return false;
    if (number == t.lastfeat) {
        --t.lastfeat;
        return true;
    }
    Errors::StepRunner run("Delete FeatData Entry");
    std::vector<std::string> names(1);
    std::vector<int16_t> counts(1);
    std::vector<FeatFile::SymbolStroke> rows(1);
    int row = 1;
    for (int i = 1; i <= t.lastfeat; ++i) {
        int count = 0;
        const bool kept = run.step([&] {
            count = checkedCount(t, i, row);
            if (i == number) return;
            names.push_back(t.FeatureDefNames[static_cast<size_t>(i)]);
            counts.push_back(static_cast<int16_t>(count));
            for (int k = row; k < row + count; ++k) rows.push_back(t.FeatureDefLines[static_cast<size_t>(k)]);
        });
        if (!kept) return false;
        row += count;
    }
    // Only now does the table change, so a definition left out by Ignore is
    // the only difference from a clean removal.
    for (size_t i = 1; i < names.size(); ++i) {
        t.FeatureDefNames[i] = names[i];
        t.LinesPerFeatureDef[i] = counts[i];
    }
    for (size_t r = 1; r < rows.size(); ++r) t.FeatureDefLines[r] = rows[r];
    t.lastfeat = static_cast<int>(names.size()) - 1;
    return true;
}

}  // namespace features_editor
