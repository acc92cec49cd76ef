#pragma once
// One line of a volume report: which finished surfaces (secondary) and
// original surfaces (tertiary) it sums, which quantities (headings), which
// depth bands, and the factor; or, for a derived item, which other items it
// adds and subtracts. It also carries how the line is presented, writes itself
// as a block of text lines to an open file and copies itself.
//
// The six lists keep insertion order and compare keys without regard to
// letter case; they are absent until initialise() (or the first add) makes
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::rt {
class SeqFile;
}

namespace kvr::volumes {

// An ordered list of values under keys compared without regard to letter case.
template <class T>
class KeyedList {
public:
    bool contains(std::string_view key) const { return find(key) != npos; }
    // Adds unless the key is present; true when added.
    bool add(std::string key, T value) {
        if (contains(key)) return false;
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    void remove(std::string_view key) {
        const size_t i = find(key);
        if (i != npos) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& key(size_t i) const { return entries_[i].first; }
    const T& value(size_t i) const { return entries_[i].second; }
    std::vector<T> values() const {
        std::vector<T> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.second);
        return out;
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t find(std::string_view key) const;
    std::vector<std::pair<std::string, T>> entries_;
};

bool keysEqual(std::string_view a, std::string_view b);

template <class T>
size_t KeyedList<T>::find(std::string_view key) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (keysEqual(entries_[i].first, key)) return i;
    return npos;
}

}  // namespace kvr::volumes

class reportItem {
public:
    // The quantity headings the system knows.
    static constexpr std::string_view CutVolumeHeading = "Cut m\u00b3";
    static constexpr std::string_view FillVolumeHeading = "Fill m\u00b3";
    static constexpr std::string_view CutPlanAreaHeading = "Cut plan Area m\u00b2";
    static constexpr std::string_view FillPlanAreaHeading = "Fill plan Area m\u00b2";
    static constexpr std::string_view CutSurfaceAreaHeading = "Cut surface Area m\u00b2";
    static constexpr std::string_view FillSurfaceAreaHeading = "Fill surface Area m\u00b2";

    std::string Name;
    std::optional<kvr::volumes::KeyedList<int16_t>> Secondary;
    std::optional<kvr::volumes::KeyedList<int16_t>> Tertiary;
    std::optional<kvr::volumes::KeyedList<std::string>> dataHeadings;
    int32_t ItemType = 0;
    bool mapExcel = false;
    int16_t ExcelColumn = 0;
    int32_t ExcelRow = 0;
    int16_t decimalPlaces = 0;
    std::string primaryGroup;
    std::string secondaryGroup;
    // 0 none, 1 Multiplyer, 2 the finished surface's dip, 3 the original
    // surface's dip, 4 to 6 the location's UserVar1 to UserVar3.
    int16_t FactorMethod = 0;
    bool ItemDerived = false;
    std::optional<kvr::volumes::KeyedList<std::string>> itemsToAdd;
    std::optional<kvr::volumes::KeyedList<std::string>> itemsToSubtract;
    bool ItemIsVolume = false;
    std::optional<kvr::volumes::KeyedList<double>> IncludeDepths;
    bool ExcludeFromMassHaul = false;

    // New empty lists for all six; ExcelColumn and ExcelRow 1 where they are 0.
    void initialise();
    // Releases the secondary, tertiary, heading and depth lists (the add and
    // subtract lists stay) until the next initialise.
    void tearDown();
    bool initialised() const { return initialised_; }

    void AddSecondary(int16_t NewCat);
    void AddTertiary(int16_t NewCat);
    void AddHeading(const std::string& NewCat);
    void AddItemsToAdd(const std::string& item);
    void AddItemsToSubtract(const std::string& item);
    void AddDepth(double item);
    void RemoveSecondary(int16_t oldCat);
    void RemoveTertiary(int16_t oldCat);
    void RemoveHeading(const std::string& oldCat);
    void RemoveDepth(double oldCat);

    // Whether the number's text form is a key of the list; false when absent.
    bool IsSurfaceInSeconday(double surfaceNumber) const;
    bool IsSurfaceInTertiary(double surfaceNumber) const;
    bool CutVolume() const;
    bool FillVolume() const;
    bool CutArea() const;
    bool FillArea() const;

    // Reading an unset (0) colour stores white and gives it; likewise an
    // unset multiplier stores 1.
    int32_t MassHaulColour() const;
    void setMassHaulColour(int32_t value) { massHaulColour_ = value; }
    double Multiplyer() const;
    void setMultiplyer(double value) { multiplyer_ = value; }

    // Writes the item's text block to a file opened for output or append.
    // The lists must be present: an absent one raises error 91 after the
    // lines before its header are written; a failed write raises the file's error.
    void WriteDataToFile(kvr::rt::SeqFile& file) const;
    // A new item copied field by field from this one.
    void ClassConstructor(reportItem& ri) const;

private:
    bool initialised_ = false;
    mutable int32_t massHaulColour_ = 0;
    mutable double multiplyer_ = 0;
};
