#pragma once
// The legend of a plotted drawing: a table of colours, depths, volumes,
// features, control stations or contour settings that stands on the plan
// picture, is printed with the plan and can be hit-tested at a point.
//
// A legend owns one KVRTable. Each create operation chooses the table's rows,
// columns and cell contents for its kind and hands the table to the picture;
// the legend draws nothing of its own except the guide line from a centroid
// legend to the total centroid. Kind codes (LegendType):
//   1 isopach colours, 2 surfaces, 4 and 12 feature lists, 5 control
//   stations, 6 volume body, 7 area body, 8 contour or isopachyte intervals,
//   10 volume heading, 11 area heading, 13 surface volumes and centroids.
//
// Arrays that callers pass from index 1 are vectors whose element 0 is not
// read; an index outside what the caller passed raises subscript out of
// range (9) back to the caller. The legend's members handle no errors of
// their own, except the control-station reader (ControlStationLegend.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawingSurface.h"
#include "KVRTable.h"

namespace kvr::rt {
class SeqFile;
}

class KVRLegend {
public:
    KVRLegend();
    ~KVRLegend();
    KVRLegend(const KVRLegend&) = delete;
    KVRLegend& operator=(const KVRLegend&) = delete;

    // Creates the table when the legend has none; otherwise does nothing.
    void initMe();
    // Forwarded to the table, which keeps the picture and sets its scale.
    // Raises 91 when the legend has no table.
    void SetHiddenPicture(kvr::ui::DrawingSurface* picture, double x1, double& y1, double& x2, double& y2);
    void Remove_Hidden_Picture_Object();

    // Kind 1: a continuous cut and fill ramp (interpolate) or one row per
    // colour band (ranges and colours indexed 1 to numIsopachColourRanges).
    void createIsopachLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                             double legHeight, int32_t startcutColour, int32_t endCutCol, int32_t startFillColour,
                             int32_t endFillColour, bool interpolate,
                             const std::vector<double>& isopachColourRangeStart,
                             const std::vector<double>& isopachColourRangeEnd,
                             const std::vector<int32_t>& isopachRangeColour, int32_t numIsopachColourRanges);
    // Kind 2: one row per layer 0 to maxLayer. The names, fill colours and dips
    // are the caller's first row of its two-index arrays (element (0, i) is
    // element i here); cutcol is accepted and not used.
    void createSurfacesLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                              double legHeight, const std::vector<std::string>& layerNames,
                              const std::vector<int32_t>& cutcol, const std::vector<int32_t>& fillcol,
                              const std::vector<int16_t>& layerHatch, const std::vector<double>& dips,
                              int16_t maxLayer);
    // Kind 13: one row per surface 1 to numSurfaces and a "Total" row. Not drawn
    // here: DrawMe draws the table and the guide line to the total centroid.
    void CreateCentroidLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                              double legHeight, const std::vector<std::string>& surfaceNames, int16_t numSurfaces,
                              const std::vector<double>& volumes, const std::vector<double>& centx,
                              const std::vector<double>& centy, double totalCentX, double totalCentY);
    // Kinds 6, 7, 10, 11: the heading or the body of the area or volume table
    // of the job's "Legends.ini". A missing or empty section changes nothing.
    void create_AreaVolumeLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                                 double legHeight, bool isVolume, bool AddHeader, bool Recalc);
    // Kinds 4 and 12: the point features found (indexes into PointFeatureDefs,
    // or the standard shapes -1, -2, -4, -5, -6) and the line features found,
    // with their codes and layers; LayersUsed is indexed by layer number from 0.
    void createFeatureList(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                           double legHeight, const std::vector<std::string>& LayersUsed,
                           const std::vector<int16_t>& ptFeaturesFound, int16_t No_PtFeatFound,
                           const std::vector<int16_t>& lineFeaturesFound, int16_t No_lineFeatFound,
                           int16_t DisplayOpt, int16_t TypeOpt);
    // Kind 5: the job's control stations (ControlStationLegend.cpp).
    void create_ControlStationLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft,
                                     double LegWidth, double legHeight, const std::string& displayNames,
                                     const std::vector<std::string>& Allowed, const std::vector<double>& AllowedE,
                                     const std::vector<double>& AllowedN, const std::vector<double>& AllowedL,
                                     int32_t NumberofAllowed, int32_t LegendSubtype, double minX, double minY,
                                     double maxX, double maxY);
    // Kind 8: the contour ("Contours.ini") or isopachyte ("isopach.ini")
    // intervals of the support folder (ContourLegend.cpp).
    void CreateContourLegend(kvr::ui::DrawingSurface& piccntrl, double LegTop, double LegLeft, double LegWidth,
                             double legHeight, const std::string& displayNames, bool isopachs);

    // Prints the table turned clockwise by Rotation about (rotX, roty) on the
    // printer page the caller has begun; nothing without a table.
    void PrintMe(double rotX, double roty, double Rotation);
    void DrawMe(kvr::ui::DrawingSurface& piccntrl);
    // Erases what DrawMe drew, in the picture's back colour.
    void removeMe(kvr::ui::DrawingSurface& piccntrl);
    // Erases the legend and releases its table; isDrawn and LegendType stay.
    void killMe(kvr::ui::DrawingSurface& piccntrl);
    // Whether (X, Y) lies in the legend's Width by Height rectangle turned
    // with the table about its origin (sizes times the job's scale factor).
    bool IsPointInLegend(double X, double Y);

    // The table's origin (top-left corner) and size; each first calls initMe.
    double Left();
    void setLeft(double v);
    double Top();
    void setTop(double v);
    double Width();
    void setWidth(double v);
    double Height();
    void setHeight(double v);

    int16_t Feature_TypeOption();
    void setFeature_TypeOption(int16_t v);
    int16_t Feature_DisplayOption();
    void setFeature_DisplayOption(int16_t v);
    int32_t LegendType();
    void setLegendType(int32_t v);

    // One line of comma-separated values (kind, place, size and the kind's
    // own settings), ended by CR LF, written to a file the caller has open.
    // Numbers always carry the full stop, whatever the locale.
    void SaveMe(kvr::rt::SeqFile& file);
    // The line SaveMe writes, without its line end.
    std::string saveLine();

    int32_t CtrlStn_Type();
    void setCtrlStn_Type(int32_t v) { ctrlStnType_ = v; }
    double CtrlStn_MinX();
    void setCtrlStn_MinX(double v) { ctrlStnMinX_ = v; }
    double CtrlStn_MinY();
    void setCtrlStn_MinY(double v) { ctrlStnMinY_ = v; }
    double CtrlStn_MaxX();
    void setCtrlStn_MaxX(double v) { ctrlStnMaxX_ = v; }
    double CtrlStn_MaxY();
    void setCtrlStn_MaxY(double v) { ctrlStnMaxY_ = v; }
    std::string CtrlStn_Header();
    void setCtrlStn_Header(const std::string& v) { ctrlStnHeader_ = v; }
    std::string Contour_Header();
    void setContour_Header(const std::string& v) { contourHeader_ = v; }

    // The table's rotation in radians; raises 91 when the legend has no table.
    double Rotation() const;
    void setRotation(double v);

    // What the legend holds, for its callers and tests.
    bool isInitialised() const { return isInitialised_; }
    bool isDrawn() const { return isDrawn_; }
    KVRTable* table() const { return legendTable_.get(); }
    const std::vector<std::string>& legendLayerNames() const { return legendLayerNames_; }
    double centroidX() const { return centroidX_; }
    double centroidY() const { return centroidY_; }
    // The corner of the legend the centroid guide line starts from.
    kvr::legends::Pt guideLineStart();

    // The records of the job's "controls.stn" and "controls.mor": 17 fields
    // each, joined by tabs, in stations[1..count] (element 0 empty). With
    // neither file in the job folder, count is left as it was passed.
    static void readControlStations(std::vector<std::string>& stations, int32_t& count);
    // The lines of one section of the job's "Legends.ini", as the section holds them.
    static void readLegendSection(const std::string& section, std::vector<std::string>& lines, int32_t& count);

private:
    KVRTable& table_();
    void finish(int32_t kind);

    std::unique_ptr<KVRTable> legendTable_;
    bool isInitialised_ = false;
    bool isDrawn_ = false;
    int16_t featureDisplayOption_ = 0;
    int16_t featureTypeOption_ = 0;
    int32_t legendType_ = 0;
    std::string ctrlStnHeader_;
    int32_t ctrlStnType_ = 0;
    double ctrlStnMinX_ = 0, ctrlStnMinY_ = 0, ctrlStnMaxX_ = 0, ctrlStnMaxY_ = 0;
    std::string contourHeader_;
    std::vector<std::string> legendLayerNames_;
    double centroidX_ = 0, centroidY_ = 0;
};
