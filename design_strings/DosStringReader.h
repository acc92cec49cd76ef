#pragma once
// Reading a DOS string (.STG with its .VRG) into a slot of the string table:
// the alignments go into their groups, the cross-section data into the
// DOS-layout groups, for the conversion to turn into the new form.
#include <string>

namespace STRINGs {

// Reads folder/name/name.STG and .VRG. Without `reload`, a slot that holds
// the name is handed back unread. Otherwise the string goes into `intoSlot`
// when it is 0 to 4 (a slot the caller has taken for it), else into the slot
// holding the name, else the lowest free slot (none: error 30922).
//
// ok is false when the .STG cannot be read (30920 no file, 30921 no folder,
// 30924 it ends inside a section, or an item the user did not let pass); the
// table is then as it was. A missing or short .VRG still loads the string,
// without verge rows, ok true and error 30923 or 30925. error is written only
// on these failures; slot only when the string is in it.
void readDosString(const std::string& folder, const std::string& name, bool reload, int& slot, bool& ok,
                   int& errorNumber, int intoSlot = -1);

}  // namespace STRINGs
