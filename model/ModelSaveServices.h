#pragma once
// What saving a model asks of the work around it: the writers of the
// coordinate (.GPF), triangle (.TRI) and presentation (.PRS) files, which
// live in their own subsystems and register themselves at start-up, and the
// main window's save dialog. The file writers are the program's own unless
// others are set; the dialog is empty until registered; program state resets
// go back to these. A save whose presentation writer is set to none keeps the
// existing presentation file (Save As copies the one the model was loaded with).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "PagedArray.h"
#include "PointCodes.h"

#include "DirectXHelperRecords.h"
#include "PointNoteTable.h"
#include "PointRecordStore.h"

namespace ModelSaveServices {

// The model's own arrays, as the coordinate and triangle writers read them.
struct ModelSaveData {
    const kvr::PagedArray<double>& X;
    const kvr::PagedArray<double>& Y;
    const kvr::PagedArray<double>& Z;
    int32_t pointCount;
    kvr::PointCodesView labels;
    // The point records (a point's name is the first field of its record)
    // and the note table with its counts.
    const kvr::PointRecordStore& records;
    const DirectXHelper::PointNoteTable& notes;
    int32_t noteCount;
    int16_t noteColumnCount;
    const kvr::PagedArray3<int32_t>& triangleVertices;
    const kvr::PagedArray3<int32_t>& triangleNeighbours;
    const kvr::PagedArray<int16_t>& triangleSurfaces;  // surface numbers, 1 up
    const kvr::PagedArray<int16_t>& triangleFlags;     // the flag of a triangle on no surface
    int32_t triangleCount;
};

// The surface part of a presentation file: per surface number 1 to 255 the
// cut colour, the fill colour as given, the visible flag (-1 or 0), the name
// and the dip, and the highest surface number in use.
struct PresentationSurfaces {
    std::array<int32_t, 256> cutColours{};
    std::array<int32_t, 256> fillColours{};
    std::array<int16_t, 256> visible{};
    std::array<std::string, 256> names;
    std::array<double, 256> dips{};
    std::array<std::string, 256> textures;  // the model's texture file names
    int16_t highestLayer = 0;
    // The cut colour a surface the existing file lacks is read with; the
    // program's own surface defaults stay as they are.
    int32_t defaultCutColour = 32487;
};

// Writes one file of the model under `fileName` (a new hidden file beside
// the one it replaces, which the user knows as `shownName`: what a writer
// tells the user names that). Returns false, or throws, when the file could
// not be written whole; the writer may have told the user why.
using FileWriter =
    std::function<bool(const std::string& fileName, const ModelSaveData& model, const std::string& shownName)>;
// The coordinate and triangle file writers are the survey files' own
// (writeCoordinateFile, writeTriangleFile) unless others are set; setting
// none goes back to them.
void setCoordinateFileWriter(FileWriter writer);
void setTriangleFileWriter(FileWriter writer);

// The survey files' coordinate file writer over a model: each point's name
// from its record, its code from the labels, its coordinates and its notes.
bool writeCoordinateFile(const std::string& fileName, const ModelSaveData& model, const std::string& shownName);
// The survey files' triangle file writer over a model: each triangle's points,
// neighbours and surface number (its flag when it lies on no surface).
bool writeTriangleFile(const std::string& fileName, const ModelSaveData& model, const std::string& shownName);

// Writes a presentation file to `fileName`: everything `existingFile` holds
// (when it exists) with its surface part replaced by `surfaces`, and the two
// feature file names. Returns false, or throws, on failure.
using PresentationWriter =
    std::function<bool(const std::string& existingFile, const std::string& fileName,
                       const PresentationSurfaces& surfaces, const std::string& featuresFile,
                       const std::string& featureDefinitionsFile)>;
void setPresentationFileWriter(PresentationWriter writer);
// The presentation file's own writer: reads `existingFile` in full (when
// given), puts the model's surfaces, textures and highest surface number in
// and writes everything to `fileName`. Surface 0 is written with both its
// colours 0. A feature file name of "Not Found" (the settings reader's answer
// for a missing key) is written as none.
bool writePresentationFile(const std::string& existingFile, const std::string& fileName,
                           const PresentationSurfaces& surfaces, const std::string& featuresFile,
                           const std::string& featureDefinitionsFile);

// The model's CAD cache (the presentation file's name with "CAD" for its
// last three characters), saved with the model's other files. The CAD
// subsystem registers the planner; it answers, for the model as named before
// the save, whether the save writes the cache (`document` gives its whole
// content, built before anything is staged; false when it could not be
// built), removes it, or keeps the cache as it is (a model saved under a new
// name then takes a copy of the cache it was loaded with). `saved` runs once
// the save is in place, with the model's new name.
struct CadCachePlan {
    enum class Action { Keep, Write, Remove };
    Action action = Action::Keep;
    std::function<bool(std::string& bytes)> document;
    std::function<void(const std::string& savedModelName)> saved;
};
using CadCachePlanner = std::function<CadCachePlan(const std::string& modelName)>;
// None: every save keeps the cache.
void setCadCachePlanner(CadCachePlanner planner);
const CadCachePlanner& cadCachePlanner();

// Asks for the name to save a model under, proposing `proposedName`, with a
// filter in the "description|pattern" form; empty when the user cancelled.
using SaveAsDialog = std::function<std::optional<std::string>(const std::string& proposedName, const std::string& filter)>;
void setSaveAsDialog(SaveAsDialog dialog);

// Used by the save.
const FileWriter& coordinateFileWriter();
const FileWriter& triangleFileWriter();
const PresentationWriter& presentationFileWriter();
const SaveAsDialog& saveAsDialog();

}  // namespace ModelSaveServices
