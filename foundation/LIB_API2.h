#pragma once
// Key names of a settings section handed to a grid control, each with the
// caller's index. The grid's add-item method is passed in, so any grid can
// take the names (the borehole editor's depth grid takes the "Materials" of
// "duvodove.ini").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace LIB_API2 {

// Calls addItem(name, index) for each key name of the section, in file order,
// passing the caller's index by reference. A missing section adds nothing.
void insertIniKeysInList(const std::function<void(const std::string& name, int16_t& index)>& addItem,
                         int16_t& index, std::string_view section, std::string_view file);

}  // namespace LIB_API2
