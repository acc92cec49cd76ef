/*
 * Holds one entity's selection as vertex flags 1 to count plus a whole-entity flag, with index -1
 * sent to the whole-entity flag. Changing the whole-entity flag rewrites every vertex flag, and
 * IsSelected lets that flag override them.
 */
#include "DWG_Selection.h"

#include "RtError.h"

namespace Lib_DWGImport {

void DWG_Selection::Init(const std::string& handle, int32_t count) {
    if (count < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    handle_ = handle;
    count_ = count;
    // One slot more than count so vertex i is flag i; count 3 gives flags 0 to 3.
    flags_.assign(size_t(count) + 1, false);
}

bool DWG_Selection::Selected(int32_t index) const {
    if (index > count_) return false;
    if (index == -1) return allSelected_;
    if (index < -1) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return flags_[size_t(index)];
}

void DWG_Selection::setSelected(int32_t index, bool value) {
    if (index > count_) return;
    if (index == -1) {
        if (allSelected_) return;
        allSelected_ = value;
        setVertices(value);
        return;
    }
    if (index < -1) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    flags_[size_t(index)] = value;
}

void DWG_Selection::setSelect_All(bool value) {
    // With no change, vertex flags set one by one since the last change are kept.
    if (value == allSelected_) return;
    allSelected_ = value;
    setVertices(value);
}

bool DWG_Selection::IsSelected(int32_t index) const {
    if (allSelected_) return true;
    if (index < 1 || index > count_) return false;
    return flags_[size_t(index)];
}

void DWG_Selection::setVertices(bool value) {
    // Starts at 1, so slot 0 keeps whatever Selected last wrote there.
    for (int32_t i = 1; i <= count_; ++i) flags_[size_t(i)] = value;
}

}  // namespace Lib_DWGImport
