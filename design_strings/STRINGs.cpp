/*
 * Manages the slots of the shared string table, where in-use flags, names and use counts decide
 * which slot a new string gets and which slot can be freed. allocateString takes the lowest free
 * slot and falls back on releaseString, which clears the next unheld slot in a rotating order.
 * holdString and letGoString, or a HeldString, keep a slot from being released.
 * createStringFromPoints fills a slot with a two-record straight.
 */
#include "STRINGs.h"

#include "Errors.h"
#include "MATHSLIB.h"
#include "StringTable.h"

namespace STRINGs {

using DesignStrings::SlotCount;
using DesignStrings::table;

namespace {
int lowestFreeSlot() {
    for (int s = 0; s < SlotCount; ++s)
        if (!table().stringInUse[size_t(s)]) return s;
    return -1;
}
}  // namespace

int allocateString() {
    int s = lowestFreeSlot();
    if (s < 0) {
        if (!releaseString()) return -1;
        s = lowestFreeSlot();
        if (s < 0) return -1;
    }
    auto& t = table();
    t.stringInUse[size_t(s)] = true;
    t.stringName[size_t(s)].clear();
    return s;
}

bool releaseString() {
    auto& t = table();
    for (int i = 0; i < SlotCount; ++i) {
        // The scan starts where the last release left off and wraps: with nextReleaseSlot 3 it
        // tries 3, 4 and onward, then 0, 1, 2, so successive releases rotate through the slots. A
        // slot with a zero count is released whether or not it is in use.
        const int a = (t.nextReleaseSlot + i) % SlotCount;
        if (t.stringUseCount[size_t(a)] <= 0) {
            t.stringUseCount[size_t(a)] = 0;
            clearString(a);
            t.nextReleaseSlot = (a + 1) % SlotCount;
            return true;
        }
    }
    return false;
}

void clearString(int slot) {
    if (slot < 0) return;
    DesignStrings::checkSlot(slot);
    auto& t = table();
    const size_t s = size_t(slot);
    t.stringInUse[s] = false;
    t.stringName[s].clear();
    t.stringFileDate[s].reset();
    // Only the counts are zeroed; the rows stay in the arrays but are no longer reached.
    for (auto* c : {&t.horizontalElementCount, &t.leftVerticalCount, &t.rightVerticalCount, &t.dosXfallCount,
                    &t.dosOffsetCount, &t.dosLeftVergeCount, &t.dosRightVergeCount, &t.vapCount})
        (*c)[s] = 0;
    for (auto& g : t.cross) g.count[s] = 0;
}

void holdString(int slot) {
    DesignStrings::checkSlot(slot);
    ++table().stringUseCount[size_t(slot)];
}

void letGoString(int slot) {
    DesignStrings::checkSlot(slot);
    auto& c = table().stringUseCount[size_t(slot)];
    // The count never goes below zero, so an extra let-go is ignored.
    if (c > 0) --c;
}

bool createStringFromPoints(double e1, double n1, double e2, double n2, int& slot, double radius, bool,
                            double startChainage) {
    Errors::StepRunner run("Creating String");
    double b = 0, d = 0;
    if (!run.step([&] { MATHSLIB::calcBearingDistance(e1, n1, e2, n2, b, d, 2); })) return false;
    // A free slot found here is not marked in use until both records are written.
    const int s = lowestFreeSlot() >= 0 ? lowestFreeSlot() : allocateString();
    if (s < 0) return false;
    auto& t = table();
    auto& h = t.horizontal;
    const bool filled = run.step([&] {
        h.chainStart(s, 1) = h.chainOrigin(s, 1) = startChainage;
        h.eOrigin(s, 1) = e1;
        h.nOrigin(s, 1) = n1;
        h.Borigin(s, 1) = b;
        h.sRad(s, 1) = radius;
        h.sRL(s, 1) = 0;
        // Record 2 is the end record, at the start chainage plus the computed distance, with no
        // radius.
        h.chainStart(s, 2) = h.chainOrigin(s, 2) = startChainage + d;
        h.eOrigin(s, 2) = e2;
        h.nOrigin(s, 2) = n2;
        h.Borigin(s, 2) = b;
        h.sRad(s, 2) = 0;
        h.sRL(s, 2) = 0;
    });
    if (!filled) return false;
    t.horizontalElementCount[size_t(s)] = 2;
    t.stringInUse[size_t(s)] = true;
    slot = s;
    return true;
}

HeldString::HeldString(int slot, bool clearAfter) : slot_(slot), clearAfter_(clearAfter) {
    if (slot_ >= 0) holdString(slot_);
}

HeldString::~HeldString() {
    if (slot_ < 0) return;
    letGoString(slot_);
    // The slot is emptied only when no other holder remains.
    if (clearAfter_ && table().stringUseCount[size_t(slot_)] == 0) clearString(slot_);
}

}  // namespace STRINGs
