#pragma once
// A features file read once into memory, with the private-profile rules the
// suite's settings files follow: section and key names compared without
// regard to letter case and surrounding blanks, the first section and the
// first key of a name win, a value loses the blanks and one pair of matching
// quotes around it and is cut to 1023 characters. Reading the whole file once
// keeps a file of thousands of codes at one pass instead of one file lookup
// per code.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace FeatFile {

class FeaturesIniDoc {
public:
    struct Section {
        std::vector<std::pair<std::string, std::string>> entries;  // key, value in file order
        std::unordered_map<std::string, size_t> firstOf;           // folded key -> entry
    };

    // Reads the file (found without regard to letter case); false when there
    // is no such file, leaving the document empty.
    bool load(std::string_view file);
    // Parses Windows-1252 bytes.
    void parse(std::string_view bytes);

    // The section of that name, or null.
    const Section* section(std::string_view name) const;
    // The value of the first line of the key, or `fallback`.
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;

    static std::string fold(std::string_view name);

private:
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_;
};

}  // namespace FeatFile
