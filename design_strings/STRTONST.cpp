/*
 * Converts old-format string data into the current layout, using the tables of a con file.
 * convertDosString runs every cross-section conversion in place on one slot. convertDosAspects
 * copies the chosen alignment parts from a work slot into a target slot, then runs only the chosen
 * cross-section conversions from work into it. Both wrap the run in a ProgressScope, so the
 * progress display is begun once and ended on any return, and both stop at the first cancel.
 */
#include "STRTONST.h"

#include "ConFile.h"
#include "DosConversionSteps.h"
#include "Errors.h"
#include "JobSettings.h"
#include "Progometer.h"
#include "StringTable.h"

namespace STRTONST {

using DesignStrings::table;

namespace {

// Begins the progress display and ends it on every way out.
class ProgressScope {
public:
    explicit ProgressScope(KVR_Progometer* p) : p_(p) {
        if (p_) p_->BeginProgress();
    }
    ~ProgressScope() {
        if (p_) p_->EndProgress();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // A null progress display never reports a cancel.
    bool cancelled() const { return p_ && p_->Cancelled(); }

private:
    KVR_Progometer* p_;
};

void copyHorizontal(int from, int to) {
    auto& t = table();
    auto& h = t.horizontal;
    const int32_t n = t.horizontalElementCount[size_t(from)];
    // All seven horizontal arrays are copied for records 1..n, the end record included, and the
    // count is set last.
    for (int32_t i = 1; i <= n; ++i)
        for (auto* a : {&h.chainStart, &h.chainOrigin, &h.eOrigin, &h.nOrigin, &h.Borigin, &h.sRad, &h.sRL})
            (*a)(to, i) = (*a)(from, i);
    t.horizontalElementCount[size_t(to)] = n;
}

void copyVertical(DesignStrings::VerticalGroup& g, std::array<int32_t, DesignStrings::SlotCount>& count, int from,
                  int to) {
    const int32_t n = count[size_t(from)];
    for (int32_t i = 1; i <= n; ++i)
        for (auto* a : {&g.chainage, &g.level, &g.curveRadius}) (*a)(to, i) = (*a)(from, i);
    count[size_t(to)] = n;
}

}  // namespace

bool convertDosString(const std::string& folder, int slot, KVR_Progometer* progress) {
    DesignStrings::checkSlot(slot);
    NEWSTRNG::ConTables con;
    ProgressScope scope(progress);
    // The con file is found by the slot's string name in the given folder.
    NEWSTRNG::readConFile(folder, table().stringName[size_t(slot)], con);
    convertAlignmentOffsets(slot, slot, con.conWidening, progress);
    // The cancel test comes after each conversion, so a conversion already begun runs to its end.
    if (scope.cancelled()) return false;
    convertRoadWidths(slot, slot, con.conWidening, progress);
    if (scope.cancelled()) return false;
    convertLeftVergeAndBatter(slot, slot, con.conLeftVergeResoil, con.conLeftBatterResoil, progress);
    if (scope.cancelled()) return false;
    convertRightVergeAndBatter(slot, slot, con.conRightVergeResoil, con.conRightBatterResoil, progress);
    if (scope.cancelled()) return false;
    convertCentreVerge(slot, slot, con.conCentreVergeResoil, con.conWidening, progress);
    return !scope.cancelled();
}

void convertDosAspects(int work, int slot, const ConversionAspect& aspects, bool& ok, KVR_Progometer* progress,
                       const std::string& folder) {
    DesignStrings::checkSlot(work);
    DesignStrings::checkSlot(slot);
    NEWSTRNG::ConTables con;
    ok = true;
    ProgressScope scope(progress);
    Errors::StepRunner run("Convert Old String");
    auto& t = table();
    // Once ok is false no later step runs, and a step that fails through the runner clears ok.
    const auto step = [&](bool chosen, auto&& f) {
        if (!ok || !chosen) return;
        if (!run.step(f)) ok = false;
    };
    step(aspects[0], [&] { copyHorizontal(work, slot); });
    step(aspects[1], [&] { copyVertical(t.leftVertical, t.leftVerticalCount, work, slot); });
    step(aspects[2], [&] { copyVertical(t.rightVertical, t.rightVerticalCount, work, slot); });
    // Aspects 0 to 2 are the horizontal and the two vertical alignments; the copies have no cancel
    // test.
    if (!ok) return;
    bool crossSection = false;
    // The con file is read only when at least one aspect from 3 on is chosen.
    for (int a = 3; a < AspectCount; ++a) crossSection = crossSection || aspects[size_t(a)];
    if (!crossSection) return;
    // An empty folder means the job folder, and the file is looked up under the work slot's name.
    step(true, [&] { NEWSTRNG::readConFile(folder.empty() ? kvr::JobFolder : folder, t.stringName[size_t(work)], con); });
    if (ok && scope.cancelled()) ok = false;
    // Each chosen step in turn, with a cancel test after each that ran.
    const auto convert = [&](bool chosen, auto&& f) {
        if (!ok || !chosen) return;
        step(true, f);
        if (ok && scope.cancelled()) ok = false;
    };
    convert(aspects[3], [&] { convertAlignmentOffsets(work, slot, con.conWidening, progress); });
    convert(aspects[4], [&] { convertRoadWidths(work, slot, con.conWidening, progress); });
    convert(aspects[5], [&] {
        convertLeftVergeAndBatter(work, slot, con.conLeftVergeResoil, con.conLeftBatterResoil, progress);
    });
    // Aspect 7, the right verge and batter, runs before aspect 6, the centre verge.
    convert(aspects[7], [&] {
        convertRightVergeAndBatter(work, slot, con.conRightVergeResoil, con.conRightBatterResoil, progress);
    });
    convert(aspects[6], [&] { convertCentreVerge(work, slot, con.conCentreVergeResoil, con.conWidening, progress); });
}

}  // namespace STRTONST
