#include "DisplayDesignString.h"

#include <algorithm>

#include "RtError.h"

namespace {

// The seven columns of the table in the order the copy keeps them.
template <class Group>
auto columnsOf(Group& g) {
    return std::array{&g.chainStart, &g.chainOrigin, &g.eOrigin, &g.nOrigin, &g.Borigin, &g.sRad, &g.sRL};
}

}  // namespace

void DisplayDesignString::sizeStringArrays(int32_t count) {
    for (auto& c : columns_) c.assign(size_t(std::max(count, 0)) + 1, 0.0);
}

void DisplayDesignString::setNumberOfStringElements(int16_t count) {
    const size_t size = size_t(std::max<int16_t>(count, 0)) + 1;
    for (auto& c : columns_) c.resize(size, 0.0);
    elementCount_ = std::max<int16_t>(count, 0);
}

void DisplayDesignString::setupString(const DesignStrings::HorizontalGroup& columns, const std::string& sName,
                                      int32_t numElements, int stringnum) {
    DesignStrings::checkSlot(stringnum);
    if (numElements > INT16_MAX) kvr::rt::raise(kvr::rt::Overflow, "Overflow");
    sizeStringArrays(numElements);
    name_ = sName;
    elementCount_ = int16_t(std::max(numElements, 0));
    const auto from = columnsOf(columns);
    for (size_t c = 0; c < from.size(); ++c)
        for (int32_t i = 1; i <= elementCount_; ++i) columns_[c][size_t(i)] = (*from[c])(stringnum, i);
}

void DisplayDesignString::GetString(DesignStrings::HorizontalGroup& columns, std::string& sName, int32_t& numElements,
                                    int stringnum) const {
    DesignStrings::checkSlot(stringnum);
    sName = name_;
    numElements = elementCount_;
    const int32_t n = std::min<int32_t>(numElements, elementCount_);
    if (columns.upper() < n) columns.growTo(n);
    const auto to = columnsOf(columns);
    for (size_t c = 0; c < to.size(); ++c)
        for (int32_t i = 1; i <= n; ++i) (*to[c])(stringnum, i) = columns_[c][size_t(i)];
}
