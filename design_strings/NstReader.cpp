/*
 * Reads a named design string from disk into a slot of the shared string table. The caller checks
 * the name, picks the folder, then either reuses a copy already in memory or reads the file again,
 * depending on the mode. Files with a header are parsed line by line into a StringRecord and
 * committed only after the whole body was read. Files without a header go to the DOS reader. A
 * .STG newer than the .NST can bring in chosen aspects through a work slot. Before each risky step
 * the whole table is copied, so a failure can put it back.
 */
#include "NstReader.h"

#include <filesystem>

#include "AspectChooser.h"
#include "DosStringReader.h"
#include "Errors.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_STRG.h"
#include "Lib_FileSearchAPI.h"
#include "NstSections.h"
#include "PathLayer.h"
#include "RailSettings.h"
#include "RailToRoad.h"
#include "RtError.h"
#include "RtText.h"
#include "STRINGs.h"
#include "STRTONST.h"
#include "StringTable.h"

namespace NEWSTRNG {

namespace rt = kvr::rt;
using DesignStrings::SlotCount;
using DesignStrings::table;

namespace {

// A file whose first non-blank line begins with either of these, in any case, is read section by
// section; any other file is taken as DOS form.
const char* const NewHeader = "FORMAT - KVR NEW STRING FILE VERSION";
const char* const RailHeader = "FORMAT - KVR RAIL STRING FILE VERSION";

// Prefix test that ignores case; a text shorter than the head never matches.
bool startsNoCase(const std::string& text, const char* head) {
    const std::string_view h(head);
    return text.size() >= h.size() && rt::equalsNoCase(std::string_view(text).substr(0, h.size()), h);
}

// Gives nothing when the time cannot be read, so callers compare dates only when both exist.
std::optional<std::filesystem::file_time_type> fileTime(const std::string& file) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return t;
}

// Reads the lines after the header into the record; false when any line
// failed (the user may still have let the rest be read).
bool readBody(const std::vector<std::string>& lines, size_t from, const std::string& file, StringRecord& record,
              const LineContext& ctx) {
    Errors::StepRunner run("Read design string");
    bool ok = true;
    Section current = Section::None;
    // Lines before the first header fall under Section::None, which readSectionLine ignores.
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // An unclosed bracket or an empty "[]" is skipped and leaves the current section as it
            // was.
            if (close == std::string::npos || close == 1) continue;
            current = sectionOfHeader(rt::UCase(line.substr(1, close - 1)));
            continue;
        }
        // An error is thrown again with the file and the 1-based line number added. When went is
        // false the user chose to stop, and the read ends at once.
        const bool went = run.step([&] {
            try {
                readSectionLine(current, line, record, ctx);
            } catch (const rt::Error& e) {
                ok = false;
                throw rt::Error(e.number(),
                                e.description() + " (string file " + file + ", line " + std::to_string(i + 1) + ")",
                                int32_t(i + 1));
            }
        });
        if (!went) return false;
    }
    // Even if the user let every step go on, one failed line still makes the body count as failed.
    return ok && !run.anyFailure();
}

bool askToConvert(const std::string& name) {
    const std::string& br = LIB_STRG::LineBreak;
    const int answer = kvr::ui::msgBox(
        name + " has been changed more recently in the DOS version of KVR " + "than in the Windows version." + br +
            br + "Do you want to convert all or part of the string from " + " the DOS version (.stg) file?" + br + br +
            "If you do this any changes you have made to the same aspects " + " in KVR for Windows may be lost.",
        kvr::ui::vbYesNo | kvr::ui::vbQuestion, "Read design string");
    return answer == kvr::ui::vbYes;
}

// A string file without a header: the DOS string of the name read into the
// slot and, unless only the alignment is wanted, converted to the new form.
// On failure the table is as it was.
void readDosForm(const std::string& F, const std::string& name, bool alignmentOnly, int slot, bool& ok, int& error,
                 kvr::ui::KVR_Progometer* progress) {
    auto& t = table();
    // A copy of the whole table, so any failure below also undoes the alignment-only flag and the
    // date.
    DesignStrings::DesignStringTable saved = t;
    int read = slot;
    STRINGs::readDosString(F, name, true, read, ok, error, slot);
    if (ok) {
        t.stringAlignmentOnly[size_t(slot)] = alignmentOnly;
        t.stringFileDate[size_t(slot)] = fileTime(stringFile(F, name, ".stg"));
    }
    if (ok && !alignmentOnly) {
        Errors::StepRunner run("Read design string");
        bool converted = false;
        const bool went = run.step([&] { converted = STRTONST::convertDosString(F, slot, progress); });
        // The conversion counts as failed when the step did not go, when the user's last answer is
        // set, or when convertDosString returned false.
        if (!went || run.lastAnswer() || !converted) {
            ok = false;
            error = DosConversionFailed;
        }
    }
    if (!ok) t = std::move(saved);
}

// The chosen aspects of the DOS version taken into the slot just read from
// its .NST, through a work slot; false (error 30926) when the DOS string
// cannot be read or the conversion is cancelled or left. With no slot to
// work in, the string stays as read.
bool convertChosenAspects(const std::string& F, const std::string& name, int slot,
                          const STRTONST::ConversionAspect& aspects, int& error, kvr::ui::KVR_Progometer* progress) {
    // With no work slot the string stays as read from the .NST, and no aspects are taken.
    const int work = STRINGs::allocateString();
    if (work < 0) return true;
    auto& t = table();
    int read = work;
    bool ok = true;
    int dosError = 0;
    STRINGs::readDosString(F, name, true, read, ok, dosError, work);
    if (ok) {
        // The slot's date becomes the .stg time, replacing the .nst time the caller has just
        // written.
        t.stringFileDate[size_t(slot)] = fileTime(stringFile(F, name, ".stg"));
        STRTONST::convertDosAspects(work, slot, aspects, ok, progress, F);
    }
    // The work slot is cleared whether or not the conversion worked.
    STRINGs::clearString(work);
    if (!ok) error = DosConversionFailed;
    return ok;
}

}  // namespace

bool isPlainStringName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Any "..", even inside a name such as "a..b", rejects it.
    if (name.find("..") != std::string::npos) return false;
    return !kvr::path::startsWithDrive(name) && name.find('\0') == std::string::npos;
}

std::string resolveStringFolder(const std::string& folder) {
    const std::string f = kvr::path::toSlashes(folder);
    // Both sides use forward slashes, a trailing separator and no case. Only the job folder itself
    // is redirected to the string path; any other folder is used as given.
    if (rt::equalsNoCase(FILEOPS::addBackslash(f), FILEOPS::addBackslash(kvr::path::toSlashes(kvr::JobFolder))))
        return Lib_FileSearchAPI::Return_StringPath(f);
    return f;
}

void readDesignString(const std::string& folder, const std::string& name, bool alignmentOnly, int mode, int& slotOut,
                      bool& ok, int& error, kvr::ui::KVR_Progometer* progress) {
    if (name.empty() || rt::equalsNoCase(name, "<none>") || !isPlainStringName(name)) {
        error = NoNameOrFileNotFound;
        ok = false;
        return;
    }
    const std::string F = resolveStringFolder(folder);
    const int16_t version = getAlignmentVersion(F, name);
    // Cross lines of version 3 use railGauge without reading it, so the gauge is read before any
    // line.
    readRailGauge();

    ok = true;
    auto& t = table();
    int freeSlot = -1, found = -1;
    // freeSlot is the first unused slot seen before a match. The scan stops at the first slot in
    // use with this name.
    for (int s = 0; s < SlotCount; ++s) {
        if (!t.stringInUse[size_t(s)] && freeSlot < 0) freeSlot = s;
        if (t.stringInUse[size_t(s)] && rt::equalsNoCase(t.stringName[size_t(s)], name)) {
            found = s;
            break;
        }
    }
    // Here an empty path stands for a missing file.
    const std::string nst = stringFile(F, name, ".nst");
    const std::string stg = stringFile(F, name, ".stg");

    // A DOS version changed after the .NST of a string not in memory: offer
    // to take some or all of its aspects.
    bool convert = false;
    STRTONST::ConversionAspect aspects{};
    if (mode > 0 && found < 0 && !stg.empty() && !nst.empty()) {
        const auto dosTime = fileTime(stg), nstTime = fileTime(nst);
        // A .stg with the same time as the .NST, or an older one, brings no offer.
        convert = dosTime && nstTime && *dosTime > *nstTime;
        if (convert) convert = askToConvert(name);
        if (convert) {
            std::vector<std::string> labels(STRTONST::AspectLabels.begin(), STRTONST::AspectLabels.end());
            const auto chosen = chooseAspects(
                "Convert DOS string", "Which aspects of " + name + " do you want to convert from the DOS version.",
                labels);
            if (!chosen) {
                // Cancelled: nothing is read.
                ok = false;
                error = DosConversionFailed;
                return;
            }
            // convert stays true only if at least one aspect was ticked; with none ticked the .NST
            // is read as usual.
            convert = false;
            for (int a = 0; a < STRTONST::AspectCount; ++a) {
                aspects[size_t(a)] = (*chosen)[size_t(a)];
                convert = convert || aspects[size_t(a)];
            }
        }
    }
    int reread = -1;
    if (found >= 0) {
        if (mode == 1) {
            reread = found;
        } else if (mode == 2) {
            // The date comes from the .nst, else the .stg. If either date is missing, the string
            // is not read again.
            const auto when = fileTime(!nst.empty() ? nst : stg);
            const auto& stored = t.stringFileDate[size_t(found)];
            if (when && stored && *when > *stored) reread = found;
        }
    }
    // On reuse ok stays true and error is -1. An alignment-only copy cannot serve a full request,
    // so that case is read again into the same slot.
    if (found >= 0 && reread < 0) {
        error = ReusedFromMemory;
        if (!t.stringAlignmentOnly[size_t(found)] || alignmentOnly) {
            slotOut = found;
            return;
        }
        reread = found;
    }

    // The slot to fill, held for the read so that nothing else takes it.
    int slot = reread;
    bool newSlot = false;
    if (slot < 0) {
        slot = freeSlot >= 0 ? freeSlot : STRINGs::allocateString();
        newSlot = slot >= 0;
        // The new slot is marked in use before the read, so a nested allocation cannot hand it
        // out.
        if (slot >= 0) t.stringInUse[size_t(slot)] = true;
    }
    if (slot < 0) {
        ok = false;
        error = NoSlot;
        return;
    }
    STRINGs::HeldString hold(slot);
    // Only a slot taken here is cleared. The slot of a string already in memory keeps its entry.
    const auto giveBack = [&] {
        if (newSlot) STRINGs::clearString(slot);
    };

    kvr::ui::HourglassCursor hourglass;
    const std::string file = !nst.empty() ? nst : stg;
    if (file.empty()) {
        ok = false;
        // If F/name exists but holds neither file, the error is NoNameOrFileNotFound; otherwise it
        // is FolderNotFound.
        error = kvr::path::resolveExisting(F + "/" + name) ? NoNameOrFileNotFound : FolderNotFound;
        giveBack();
        return;
    }
    std::vector<std::string> lines;
    if (!readTextLines(file, lines)) {
        ok = false;
        error = NoNameOrFileNotFound;
        giveBack();
        return;
    }
    size_t header = 0;
    while (header < lines.size() && lines[header].empty()) ++header;
    // This also covers an .nst without a header. The DOS path returns without the rail check.
    if (header == lines.size() || !(startsNoCase(lines[header], NewHeader) || startsNoCase(lines[header], RailHeader))) {
        readDosForm(F, name, alignmentOnly, slot, ok, error, progress);
        if (ok) {
            slotOut = slot;
        } else {
            giveBack();
        }
        return;
    }
    StringRecord record;
    const LineContext ctx{alignmentOnly, version};
    if (!readBody(lines, header + 1, file, record, ctx)) {
        // The user has been shown the error, naming the file and line.
        ok = false;
        giveBack();
        return;
    }
    // A conversion that fails leaves the table as it was before the commit.
    DesignStrings::DesignStringTable saved;
    // The copy is taken only when a conversion will run. It is taken after the slot was marked in
    // use, so restoring it keeps the slot held until giveBack.
    if (convert) saved = t;
    commitRecord(record, slot, alignmentOnly);
    t.stringAlignmentOnly[size_t(slot)] = alignmentOnly;
    t.stringInUse[size_t(slot)] = true;
    t.stringName[size_t(slot)] = name;
    t.stringFileDate[size_t(slot)] = fileTime(file);
    if (convert && !convertChosenAspects(F, name, slot, aspects, error, progress)) {
        t = std::move(saved);
        ok = false;
        giveBack();
        return;
    }
    slotOut = slot;
    // slotOut is set before the check, which may read the string again into the same slot.
    CheckStringType(F, name, slot, progress, false);
}

void CheckStringType(const std::string& F, const std::string& name, int slot, kvr::ui::KVR_Progometer* progress,
                     bool) {
    const std::string T = rt::Trim(name);
    // A string with a .stg but no .nst is left alone. The .stg is looked up by the trimmed name,
    // the .nst by the name as given.
    if (!stringFile(F, T, ".stg").empty() && stringFile(F, name, ".nst").empty()) return;
    Errors::StepRunner run("CheckStringType");
    std::string file = stringFile(F, T, ".nst");
    if (file.empty()) file = stringFile(F, name, ".stg");
    std::string first;
    // If the file cannot be read, the step raises FileNotFound; a step that fails ends the check.
    if (!run.step([&] {
            std::vector<std::string> lines;
            if (file.empty() || !readTextLines(file, lines))
                rt::raise(rt::FileNotFound, "File not found: " + F + "/" + T + "/" + T + ".nst");
            for (const auto& l : lines)
                if (!l.empty()) {
                    first = l;
                    break;
                }
        }))
        return;
    // Unlike the reader, the check finds either header anywhere in the first non-empty line, not
    // only at its start.
    if (rt::findNoCase(first, NewHeader) != std::string::npos) return;
    if (rt::findNoCase(first, RailHeader) != std::string::npos) {
        ConvertRailAlignmet2Road(slot);
        return;
    }
    int s = slot, error = 0;
    bool ok = false;
    // Any other first line reads the string again from the job folder, in full, with mode 2. It is
    // read again only when its file is newer than the stored date, and the result is dropped.
    readDesignString(kvr::JobFolder, name, false, 2, s, ok, error, progress);
}

}  // namespace NEWSTRNG
