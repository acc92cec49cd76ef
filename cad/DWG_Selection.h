#pragma once
// The selection of one CAD entity: the whole of it, or some of its vertices
// (numbered 1 to count, as in the entity record). Index -1 stands for the
// whole entity. Element 0 of the flags exists but only Selected reads or
// writes it; IsSelected never does.
#include <cstdint>
#include <string>
#include <vector>

namespace Lib_DWGImport {

class DWG_Selection {
public:
    // Sets the handle and the vertex count and makes the flags 0 to count
    // anew, all false; the whole-entity flag is left as it was. A negative
    // count raises subscript out of range (9).
    void Init(const std::string& handle, int32_t count);

    // False above count; the whole-entity flag at -1; the flag of the index
    // otherwise. Below -1: subscript out of range (9).
    bool Selected(int32_t index) const;
    // Nothing above count; at -1 nothing while the whole entity is selected,
    // else the whole-entity flag and flags 1 to count take the value; the
    // flag of the index otherwise. Below -1: subscript out of range (9).
    void setSelected(int32_t index, bool value);

    bool Select_All() const { return allSelected_; }
    // A change of the whole-entity flag sets flags 1 to count to it too.
    void setSelect_All(bool value);

    // True while the whole entity is selected; false below 1 or above
    // count; the flag of the vertex otherwise.
    bool IsSelected(int32_t index) const;

    const std::string& Handle() const { return handle_; }
    int32_t count() const { return count_; }

    bool operator==(const DWG_Selection&) const = default;

private:
    void setVertices(bool value);

    std::string handle_;
    int32_t count_ = 0;
    std::vector<bool> flags_ = std::vector<bool>(1, false);
    bool allSelected_ = false;
};

}  // namespace Lib_DWGImport
