#pragma once
// The importing owner's spot heights and conversion, played on a test host
// that has opened a drawing: it shows the "Spot Heights" window and hands
// its answers to the reader's Import_SpotHeight, runs the conversion with a
// status line of its own that records every progress text, and keeps what
// both fill for the test to read.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CadReaderHost.h"
#include "DWGSHDialog.h"
#include "Progometer.h"

namespace kvr::cad::test {

// A status line that keeps every text it was given.
class RecordingStatusLine final : public kvr::ui::StatusLine {
public:
    void setSimpleText(const std::string& text) override {
        StatusLine::setSimpleText(text);
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

// What the owner keeps of an import.
struct CadImportResults {
    Lib_DWGImport::CadPointArrays points;
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t textCount = 0;
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::optional<Lib_CADLayers::EntityTable> entities;
    RecordingStatusLine status;
    // The spot code and block code after the import (an empty code becomes "PL").
    std::string spotCode, blockCode;
};

// The "Spot Heights" window shown modally over the host (`drive` answers it
// from inside its loop), reading and writing `iniFile`; on OK its answers
// go to Import_SpotHeight. False, nothing imported, on Cancel.
bool takeSpotHeights(CadReaderHost& host, CadImportResults& out,
                     const std::function<void(Lib_DWGImport::DWGSHDialog*)>& drive, const std::string& iniFile,
                     bool append = false);

// The drawing converted as the owner's import asks (the host's entity
// choices for lines, arcs, ellipses, splines, texts and blocks), its
// progress recorded in out.status.
void convertDrawing(CadReaderHost& host, CadImportResults& out, bool append = false);

}  // namespace kvr::cad::test
