#pragma once
// The LandXML reader: one object holds one LandXML document and offers
// readers for its parts: the points and faces of its surfaces as a
// triangulated model, its unit settings, its COGO points (with the surface
// points) as a point set, its alignments and the structures of its pipe
// network. The readers look elements up by their local names (any namespace
// prefix is ignored), walk element children only, and read numbers with the
// full stop as the decimal point whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "DirectXHelperRecords.h"
#include "LandXmlRecords.h"
#include "PagedArray.h"
#include "PointNoteTable.h"
#include "TriangleModelArrays.h"

class KVR_LandXML {
public:
    // The largest file the reader loads: a document's tree takes several times
    // the file's size in memory.
    static constexpr uint64_t MaxFileBytes = uint64_t(1) << 30;

    // Loads the document at the path; loaded() tells whether it could be
    // read, loadProblem() why not. Nothing is shown to the user here.
    void setFileName(const std::string& path);
    const std::string& FileName() const { return fileName_; }
    bool loaded() const { return loaded_; }
    // Why the last path did not load ("" when it loaded): the file is
    // missing, too large or not well-formed XML (with the line, when known).
    const std::string& loadProblem() const { return loadProblem_; }

    // The points and faces of every surface of the first Surfaces element,
    // into the model arrays: points numbered in reading order across the
    // document, each face resolved through the point ids of its own surface.
    // Triangles take flag -1 and no neighbours; layers are not written. When
    // the data cannot make a sound model (a face naming a point its surface
    // does not hold, a coordinate that is not a number, a repeated point id,
    // faces without points) or the user ends the import at an error prompt,
    // NumTri is 0 and refusal() says why (empty after an error prompt).
    // Does nothing while no document is loaded.
    void ImportLandXML_TIN(kvr::TriangleModelArrays& m);
    const std::string& refusal() const { return refusal_; }
    // True when the last TIN import ended at an error prompt (the prompt
    // has told the user).
    bool endedByUser() const { return endedByUser_; }

    // The surface tables of the last TIN import: surface s (from 1) at
    // index s, index 0 for what came before the first Surface element.
    const std::vector<LandXml::Surface>& surfaces() const { return surfaces_; }
    int32_t surfaceCount() const { return static_cast<int32_t>(surfaces_.size()) - 1; }

    // The unit settings of the first Units element: metric is false when the
    // last unit element read is Imperial; the codes of the linear and angular
    // units. A result whose attribute is missing or unlisted keeps the
    // caller's value.
    void ImportLandXML_Units(bool& metric, int16_t& angularUnit, int16_t& linearUnit);

    // The points of the surfaces of the last TIN import, then the CgPoint
    // elements of the first CgPoints element, as a point set numbered from 1:
    // name, code, X (easting), Y (northing), Z, and the description as note 1.
    // True when at least one point was written. Does nothing while no
    // document is loaded (the result then tells whether pointCount > 0).
    bool readCgPoints(kvr::PagedArray<DirectXHelper::ModelPointRecord>& points, kvr::PagedArray<std::string>& names,
                      kvr::PagedArray<double>& xs, kvr::PagedArray<double>& ys, kvr::PagedArray<double>& zs,
                      int32_t& pointCount, kvr::PagedArray<std::string>& codes, int16_t& notesPerPoint,
                      DirectXHelper::PointNoteTable& notes, int32_t& noteCount);

    // The alignments of the first Alignments element with their lines,
    // curves and spirals (each element and each point read afresh).
    void ImportLandXML_Alignments();
    // Alignment a (from 1) at index a; index 0 holds geometry found before
    // the first Alignment element.
    const std::vector<LandXml::LandXMLAlignment>& alignments() const { return alignments_; }
    int32_t alignmentCount() const { return static_cast<int32_t>(alignments_.size()) - 1; }
    // Element k (from 1) of alignment a; raises subscript error 9 outside.
    const LandXml::LandXMLAlignmentElement& alignmentElement(int32_t a, int32_t k) const;
    // The last Start and End elements read by the last call.
    const LandXml::LandXMLAlignmentPoint& startPoint() const { return startPoint_; }
    const LandXml::LandXMLAlignmentPoint& endPoint() const { return endPoint_; }

    // The structures of the first PipeNetworks element. True when structures
    // are held afterwards; false when the user ends the import at an error
    // prompt. A document with a PipeNetworks element replaces the tables.
    bool ImportLandXML_PipeNetwork();
    // Structure n at entry n (from 0); structCount() entries are in use and
    // the table holds at least one entry once an import has set it up.
    const std::vector<LandXml::PipeStructureEntry>& structTable() const { return structures_; }
    int16_t structCount() const { return structCount_; }
    int32_t itemCount() const { return itemCount_; }

    // Copies the labels of points 0 to n and their texts (trimmed) into two
    // flat arrays of 0 to n; entries beyond the paged arrays stay empty.
    static void flattenPointLabels(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& points,
                                   const kvr::PagedArray<std::string>& texts, std::vector<std::string>& labels,
                                   std::vector<std::string>& notes, int32_t n);

    // The value lists: the code of an enumerated attribute text. Lists that
    // ignore letter case compare without regard to it; none trims. No match
    // gives 0, except curveTypeValue (1 for "arc", 2 for anything else).
    static int32_t pointGeometryValue(std::string_view text);
    static int32_t sideValue(std::string_view text);
    static int32_t stateValue(std::string_view text);
    static int32_t networkTypeValue(std::string_view text);
    static int32_t angularUnitValue(std::string_view text);
    static int32_t markProtectionValue(std::string_view text);
    static int32_t beaconTypeValue(std::string_view text);
    static int32_t markTypeValue(std::string_view text);
    static int32_t rotationValue(std::string_view text);
    static int32_t boundaryTypeValue(std::string_view text);
    static int32_t dtmAttributeValue(std::string_view text);
    static int32_t distanceTypeValue(std::string_view text);
    static int32_t surfaceStageValue(std::string_view text);
    static int32_t channelShapeValue(std::string_view text);
    static int32_t imperialAreaUnitValue(std::string_view text);
    static int32_t imperialFlowUnitValue(std::string_view text);
    static int32_t imperialLinearUnitValue(std::string_view text);
    static int32_t imperialPressureUnitValue(std::string_view text);
    static int32_t temperatureUnitValue(std::string_view text);
    static int32_t imperialVelocityUnitValue(std::string_view text);
    static int32_t imperialVolumeUnitValue(std::string_view text);
    static int32_t inOutValue(std::string_view text);
    static int32_t constructionStatusValue(std::string_view text);
    static int32_t transitionTypeValue(std::string_view text);
    static int32_t metricAreaUnitValue(std::string_view text);
    static int32_t metricLinearUnitValue(std::string_view text);
    static int32_t metricFlowUnitValue(std::string_view text);
    static int32_t metricPressureUnitValue(std::string_view text);
    static int32_t metricVelocityUnitValue(std::string_view text);
    static int32_t metricVolumeUnitValue(std::string_view text);
    static int32_t controlClassValue(std::string_view text);
    static int32_t parcelClassValue(std::string_view text);
    static int32_t parcelStateValue(std::string_view text);
    static int32_t pavementTypeValue(std::string_view text);
    static int32_t observationPurposeValue(std::string_view text);
    static int32_t signTypeValue(std::string_view text);
    static int32_t terrainTypeValue(std::string_view text);
    static int32_t usableGradedValue(std::string_view text);
    static int32_t surfaceMaterialSubsetValue(std::string_view text);
    static int32_t rightLeftValue(std::string_view text);
    static int32_t spiralTypeValue(std::string_view text);
    static int32_t increasingDecreasingValue(std::string_view text);
    static int32_t areaBoundaryTypeValue(std::string_view text);
    static int32_t surfaceKindValue(std::string_view text);
    static int32_t gridCompositeValue(std::string_view text);
    static int32_t roleValue(std::string_view text);
    static int32_t dataSourceValue(std::string_view text);
    static int32_t pointSurveyValue(std::string_view text);
    static int32_t volumeMethodValue(std::string_view text);
    static int32_t crossSectionSurfaceTypeValue(std::string_view text);
    static int32_t referencePositionValue(std::string_view text);
    static int32_t surfaceMaterialValue(std::string_view text);
    static int32_t centerlineZoneValue(std::string_view text);
    static int32_t dependenceValue(std::string_view text);
    static int32_t finalSurfaceSubgradeValue(std::string_view text);
    static int32_t parallelLinearValue(std::string_view text);
    static int32_t slopeOrDistanceValue(std::string_view text);
    static int32_t curveTypeValue(std::string_view text);
private:
    // The routine title of every error and refusal of the readers.
    static constexpr const char* Title = "Import LandXML File";

    // The line of the file at a byte offset of the document (0 when unknown).
    int32_t lineAt(ptrdiff_t offset) const;
    int32_t lineOf(const pugi::xml_node& node) const;
    // Stores why the import refuses the document, naming the file and the
    // element's line.
    void refuse(const pugi::xml_node& where, const std::string& what);
    // The TIN import's steps.
    bool readSurfaceElements(kvr::TriangleModelArrays& m);
    bool resolveFaces(kvr::TriangleModelArrays& m);
    // The index-th (from 0) P or F element of a surface, found again for a
    // message.
    pugi::xml_node surfaceElement(size_t surface, char kind, size_t index) const;

    std::string fileName_;
    bool loaded_ = false;
    std::string loadProblem_;
    std::string resolvedPath_;
    pugi::xml_document document_;

    std::string refusal_;
    bool endedByUser_ = false;
    std::vector<LandXml::Surface> surfaces_{1};

    std::vector<LandXml::LandXMLAlignment> alignments_{1};
    std::vector<std::vector<LandXml::LandXMLAlignmentElement>> alignmentElements_{1};
    LandXml::LandXMLAlignmentPoint startPoint_;
    LandXml::LandXMLAlignmentPoint endPoint_;

    std::vector<LandXml::PipeStructureEntry> structures_;
    int16_t structCount_ = 0;
    int32_t itemCount_ = 0;
};
