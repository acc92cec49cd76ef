#pragma once
// The steps that turn the DOS-layout groups of a source slot, with the .CON
// tables, into the new-form groups of a destination slot (the same slot, or
// the slot of a string read from its .NST): the vertical alignment position,
// the carriageways, the verges and batters of each side and the centre
// verge. Each step replaces its groups of the destination as a whole and
// reports its percentage done, when a progress control is given, each time
// the whole percentage changes.
#include "ConFile.h"

namespace kvr::ui {
class KVR_Progometer;
}

namespace STRTONST {

using kvr::ui::KVR_Progometer;

// DOS offsets to vertical alignment position rows; the inner widenings
// narrow the edge offsets. A side whose offset is "none" (-1) gets 0.
void convertAlignmentOffsets(int src, int dst, const NEWSTRNG::ConTable<5>& widening, KVR_Progometer* progress);
// DOS cross-falls and offsets to strip 1 of both carriageways, widened by
// the .CON widenings; an edge string stands in both cells as name.stg.
void convertRoadWidths(int src, int dst, const NEWSTRNG::ConTable<5>& widening, KVR_Progometer* progress);
// One side's DOS verge points to verge rows (kerb strip, verge strip) and
// batter rows (gradient, width, or the string the batter runs to).
void convertLeftVergeAndBatter(int src, int dst, const NEWSTRNG::ConTable<2>& vergeResoil,
                               const NEWSTRNG::ConTable<2>& batterResoil, KVR_Progometer* progress);
void convertRightVergeAndBatter(int src, int dst, const NEWSTRNG::ConTable<2>& vergeResoil,
                                const NEWSTRNG::ConTable<2>& batterResoil, KVR_Progometer* progress);
// The centre verge between the two profile lines, less the inner widenings,
// falling from the left inner edge to the right one; none without a
// centre-verge table.
void convertCentreVerge(int src, int dst, const NEWSTRNG::ConTable<2>& resoil, const NEWSTRNG::ConTable<5>& widening,
                        KVR_Progometer* progress);

}  // namespace STRTONST
