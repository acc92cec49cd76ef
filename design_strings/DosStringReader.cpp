/*
 * Loads a DOS string into a slot of the shared string table. readDosString picks the slot, reads
 * the whole .STG and parses it, then reads the .VRG. Nothing is written until the .STG has parsed
 * with no failed item. putStg then copies each section into its table group and putVerge copies
 * each verge side; both write 1-based rows and set the slot's count. Last, the slot is marked in
 * use under the name. A missing or broken .VRG still loads the string, with no verge rows.
 */
#include "DosStringReader.h"

#include "DosStringFile.h"
#include "Errors.h"
#include "Interaction.h"
#include "NstReader.h"
#include "PathLayer.h"
#include "RailSettings.h"
#include "RtText.h"
#include "StringTable.h"

namespace STRINGs {

namespace rt = kvr::rt;
using DesignStrings::SlotCount;
using DesignStrings::table;

namespace {

// Each line gets its "\n" back, so the item stream counts lines the same way the file has them.
bool readWhole(const std::string& file, std::string& text) {
    std::vector<std::string> lines;
    if (!NEWSTRNG::readTextLines(file, lines)) return false;
    text.clear();
    for (const auto& l : lines) text += l + "\n";
    return true;
}

void putStg(const DosStgRecord& r, int s) {
    auto& t = table();
    const auto n = [](const auto& v) { return int32_t(v.size()); };
    // Groups only grow. Rows past the new count from an earlier load of the slot are not cleared
    // here; the count written afterwards bounds what is read.
    if (t.horizontal.upper() < n(r.horizontal)) t.horizontal.growTo(n(r.horizontal));
    auto& h = t.horizontal;
    for (int32_t i = 1; i <= n(r.horizontal); ++i) {
        const auto& v = r.horizontal[size_t(i - 1)];
        // The seven values are stored in the same order alignment7 reads them, field 0 first.
        h.chainStart(s, i) = v[0];
        h.chainOrigin(s, i) = v[1];
        h.eOrigin(s, i) = v[2];
        h.nOrigin(s, i) = v[3];
        h.Borigin(s, i) = v[4];
        h.sRad(s, i) = v[5];
        h.sRL(s, i) = v[6];
    }
    t.horizontalElementCount[size_t(s)] = n(r.horizontal);
    // Each vertical row holds chainage, level and curve radius; the same lambda fills both
    // profiles.
    const auto vertical = [&](DesignStrings::VerticalGroup& g, const std::vector<std::array<double, 3>>& rows) {
        if (g.upper() < n(rows)) g.growTo(n(rows));
        for (int32_t i = 1; i <= n(rows); ++i) {
            g.chainage(s, i) = rows[size_t(i - 1)][0];
            g.level(s, i) = rows[size_t(i - 1)][1];
            g.curveRadius(s, i) = rows[size_t(i - 1)][2];
        }
    };
    vertical(t.leftVertical, r.leftVertical);
    t.leftVerticalCount[size_t(s)] = n(r.leftVertical);
    if (t.dosXfall.upper() < n(r.xfall)) t.dosXfall.growTo(n(r.xfall));
    for (int32_t i = 1; i <= n(r.xfall); ++i) {
        const auto& x = r.xfall[size_t(i - 1)];
        t.dosXfall.chainage(s, i) = x.chainage;
        t.dosXfall.leftXfall(s, i) = x.leftXfall;
        t.dosXfall.leftEdgeString(s, i) = x.leftEdgeString;
        t.dosXfall.rightXfall(s, i) = x.rightXfall;
        t.dosXfall.rightEdgeString(s, i) = x.rightEdgeString;
        t.dosXfall.extra(s, i) = x.extra;
    }
    t.dosXfallCount[size_t(s)] = n(r.xfall);
    if (t.dosOffset.upper() < n(r.offsets)) t.dosOffset.growTo(n(r.offsets));
    for (int32_t i = 1; i <= n(r.offsets); ++i) {
        const auto& o = r.offsets[size_t(i - 1)];
        t.dosOffset.chainage(s, i) = o.chainage;
        t.dosOffset.leftAlignOffset(s, i) = o.leftAlignOffset;
        t.dosOffset.leftEdgeOffset(s, i) = o.leftEdgeOffset;
        t.dosOffset.rightAlignOffset(s, i) = o.rightAlignOffset;
        t.dosOffset.rightEdgeOffset(s, i) = o.rightEdgeOffset;
    }
    t.dosOffsetCount[size_t(s)] = n(r.offsets);
    vertical(t.rightVertical, r.rightVertical);
    t.rightVerticalCount[size_t(s)] = n(r.rightVertical);
}

// count is the slot's own counter, passed by reference so that each side updates its own.
void putVerge(DesignStrings::DosVergeGroup& g, int32_t& count, const std::vector<DosVergeRow>& rows, int s) {
    const auto n = int32_t(rows.size());
    if (g.upper() < n) g.growTo(n);
    for (int32_t i = 1; i <= n; ++i) {
        const auto& v = rows[size_t(i - 1)];
        g.chainage(s, i) = v.chainage;
        g.vergeWidth(s, i) = v.vergeWidth;
        g.kerbHeight(s, i) = v.kerbHeight;
        g.vergeEndHeight(s, i) = v.vergeEndHeight;
        g.batterGradient(s, i) = v.batterGradient;
        g.batterWidth(s, i) = v.batterWidth;
        g.batterString(s, i) = v.batterString;
    }
    count = n;
}

}  // namespace

void readDosString(const std::string& folder, const std::string& name, bool reload, int& slotOut, bool& ok,
                   int& errorNumber, int intoSlot) {
    ok = true;
    auto& t = table();
    int candidate = -1, match = -1;
    // candidate ends as the lowest free slot. match ends as the highest in-use slot whose name
    // equals name, ignoring case.
    for (int s = 0; s < SlotCount; ++s) {
        if (!t.stringInUse[size_t(s)] && candidate < 0) candidate = s;
        if (rt::equalsNoCase(t.stringName[size_t(s)], name) && t.stringInUse[size_t(s)]) match = s;
    }
    // Without reload, a loaded string is handed back as it is, with ok true and errorNumber
    // untouched.
    if (match >= 0 && !reload) {
        slotOut = match;
        return;
    }
    if (match >= 0) candidate = match;
    // An intoSlot outside 0 to SlotCount-1 is ignored, so the default -1 falls through to the
    // matched slot or the free one.
    if (intoSlot >= 0 && intoSlot < SlotCount) candidate = intoSlot;
    if (candidate < 0) {
        ok = false;
        errorNumber = NEWSTRNG::NoSlot;
        return;
    }
    if (!NEWSTRNG::isPlainStringName(name)) {
        ok = false;
        errorNumber = NEWSTRNG::NoNameOrFileNotFound;
        return;
    }
    // The hourglass cursor stays for the rest of the call, including any early return.
    kvr::ui::HourglassCursor hourglass;
    const std::string stg = NEWSTRNG::stringFile(folder, name, ".stg");
    std::string text;
    if (stg.empty() || !readWhole(stg, text)) {
        ok = false;
        // If folder/name exists, the string's files are what is missing; otherwise the folder
        // itself is.
        errorNumber = kvr::path::resolveExisting(folder + "/" + name) ? NEWSTRNG::NoNameOrFileNotFound
                                                                      : NEWSTRNG::FolderNotFound;
        return;
    }
    Errors::StepRunner run("Read design string");
    DosStgRecord stgRecord;
    const DosParse stgRead = parseStgText(text, stg, stgRecord, run);
    if (stgRead != DosParse::Read || run.anyFailure() || run.lastAnswer()) {
        // A file that ends inside a section, or an item that could not be read
        // (even one the user let pass), leaves the table as it was.
        ok = false;
        // Only a section cut short has its own number; a failed item leaves errorNumber as the
        // caller passed it.
        if (stgRead == DosParse::Ended) errorNumber = NEWSTRNG::FileEnded;
        return;
    }
    DosVrgRecord vrgRecord;
    const std::string vrg = NEWSTRNG::stringFile(folder, name, ".vrg");
    std::string vrgText;
    bool vergesRead = false;
    // A missing .VRG sets an error number but leaves ok true.
    if (vrg.empty() || !readWhole(vrg, vrgText)) {
        errorNumber = NEWSTRNG::DosVergeFileNotFound;
    } else {
        Errors::StepRunner vrgRun("Read design string");
        const DosParse vrgRead = parseVrgText(vrgText, vrg, vrgRecord, vrgRun);
        if (vrgRead == DosParse::Ended) errorNumber = NEWSTRNG::DosVergeFileEnded;
        // A Failed read, or a nonzero last answer from its runner, discards the verge rows in the
        // same way an Ended read does.
        vergesRead = vrgRead == DosParse::Read && !vrgRun.lastAnswer();
    }
    const int s = candidate;
    putStg(stgRecord, s);
    // An empty record writes counts of 0, so a reload drops the slot's earlier verge rows.
    if (!vergesRead) vrgRecord = {};
    putVerge(t.dosLeftVerge, t.dosLeftVergeCount[size_t(s)], vrgRecord.left, s);
    putVerge(t.dosRightVerge, t.dosRightVergeCount[size_t(s)], vrgRecord.right, s);
    // The slot is marked in use only after its data is in place.
    t.stringInUse[size_t(s)] = true;
    t.stringName[size_t(s)] = name;
    slotOut = s;
}

}  // namespace STRINGs
