#pragma once
// One loaded terrain model inside one 3D display: its points, triangles,
// surface settings, point records, notes and labels, the vertex data made
// from them on the display's device, the per-surface textures, and what the
// feature, grid, borehole and highlight code adds. A display creates one per
// model, sets `modelname`, calls BuildModel once and then render every frame.
//
// The model frame: x = centre.x - easting, y = northing - centre.y,
// z = level - centre.z (see ModelFrame.h); the centre stays double.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "D3DTypes.h"
#include "DirectXHelperRecords.h"
#include "DrawBatches.h"
#include "FeatureItems.h"
#include "IFeature.h"
#include "LevelStartGrid.h"
#include "ModelBuildArgs.h"
#include "ModelFrame.h"
#include "ModelSharedVertices.h"
#include "ModelVertexBuffer.h"
#include "ModelVertexSource.h"
#include "PagedArray.h"
#include "PointCodes.h"
#include "PointNoteTable.h"
#include "PointRecordStore.h"
#include "PointSpriteBatch.h"
#include "SurfaceRecord.h"

class D3DX8;
class Direct3DDevice8;
class Direct3DTexture8;
class Direct3DVertexBuffer8;
class DrawableFeature;
class KVRBorehole;
class KVRMesh;
class ModelBuildProgress;
class KVRTexture;
class ModelPickBvh;
namespace kvr::ui {
class DrawingSurface;
}
namespace Errors {
class StepRunner;
}

// The per-surface arrays that getLayerSettings fills and setLayerSettings reads.
struct SurfaceSettings {
    std::array<int32_t, 256> cutColours{};
    std::array<int32_t, 256> fillColours{};
    std::array<double, 256> dips{};
    std::array<std::string, 256> tex;
    std::array<std::string, 256> layerNames;
    std::array<int16_t, 256> include{};  // -1 visible, 0 hidden
};

// A texture coordinate pair of the texture-coordinate walk.
struct TexCoord {
    float u = 0, v = 0;
    friend bool operator==(const TexCoord&, const TexCoord&) = default;
};

class KVRModel {
public:
    KVRModel();
    ~KVRModel();
    KVRModel(const KVRModel&) = delete;
    KVRModel& operator=(const KVRModel&) = delete;

    // Public variables.
    std::shared_ptr<KVRTexture> textureCache;  // made by the first build
    bool ShowLines2D = false;
    bool ShowLines3D = false;
    bool ShowPointFeatures2D = false;
    bool ShowPointFeatures3D = false;
    bool ShowRender = false;
    bool ShowTriangles = false;
    bool ShowPoints = false;

    // ---- Build ----
    // Builds the model from the display's arrays. True when the vertex data
    // is on the device and the model draws; false when a required step failed
    // (reported under "Build Model") and the model must not be added.
    bool BuildModel(ModelBuildArgs args);

    D3DVECTOR MaximumCoord() const { return maximumCoord_; }
    D3DVECTOR MinimumCoord() const { return minimumCoord_; }

    // ---- Rendering ----
    void render();

    int16_t WireFrameType() const { return surfaces_[1].wireFrameType; }
    void setWireFrameType(int16_t v) { surfaces_[1].wireFrameType = v; }
    bool ShowModel() const { return ShowModel_; }
    void setShowModel(bool v) { ShowModel_ = v; }
    bool Visible() const { return ShowModel_; }
    void setVisible(bool v) { ShowModel_ = v; }
    int16_t ViewUnderside() const { return surfaces_[1].viewUnderside; }
    void setViewUnderside(int16_t v) { surfaces_[1].viewUnderside = v; }
    const std::string& modelname() const { return modelname_; }
    void setModelname(std::string v) { modelname_ = std::move(v); }
    const std::string& FileName() const { return modelname_; }
    void setFileName(std::string v) { modelname_ = std::move(v); }
    // Diffuse alpha of the surface materials and of the single-colour material.
    float ModelAlpha() const { return surfaces_[1].material.Diffuse.a; }
    void setModelAlpha(float alpha);
    // -1 draws every untextured surface in the single colour; any other value does not.
    int16_t useSingleColour() const { return useSingleColour_; }
    void setUseSingleColour(int16_t v) { useSingleColour_ = v; }
    int32_t SingleColourValue() const { return SingleColourValue_; }
    void setSingleColourValue(int32_t colour);
    // 1 while the model draws triangles, 0 while it draws points; setting does nothing.
    int32_t PrimCount() const { return pointsOnly_ ? 0 : 1; }
    void setPrimCount(int32_t) {}

    // Draws one line from start to end in a colour (0xAARRGGBB) from memory;
    // failures go to the reporter under "drawline". Nothing in the program calls it.
    void drawLine(const D3DVECTOR& start, const D3DVECTOR& end, int32_t colour);

    // ---- Surface settings ----
    void getLayerSettings(SurfaceSettings& settings) const;
    void setLayerSettings(const SurfaceSettings& settings);
    void SetCutColour(int16_t surface, int32_t col);
    void setFilColour(int16_t surface, int32_t col);
    void SetSurfaceVisible(int16_t surface, bool visible);
    void setSurfaceName(int16_t surface, const std::string& newName);
    void setSurfaceDip(int16_t surface, double newDip);
    // Gives the surface the picture of that file name from the texture folder;
    // `textureName` receives the full path found (empty when none). An empty
    // name removes the texture.
    void setTexture(D3DX8& d3dx, int16_t surface, std::string& textureName);

    // ---- Triangle surface editing (KVRModelTriangleEdit.cpp) ----
    // The surface whose block of the vertex data holds triangle `triNumber`
    // (from 1, as a pick numbers it); 0 for none.
    int16_t GetTriangleSurface(int64_t triNumber) const;
    // Moves triangle `triNumber` of the vertex data (the model's own triangle
    // `originalTri`) to surface `newSurface` (1 to 255): it becomes the last
    // triangle of that surface's block, the surfaces' counts and draw plans
    // follow, and the vertex data go to the device again. The drawing order
    // and where each point's vertices lie follow the move, so
    // that shading, the wire frame and later picks see the new order. A number
    // that names no drawn triangle, or a surface outside 1 to 255, changes
    // nothing. Failures go to the reporter under "Changing Triangle Surface".
    void ChangeTriangleSurface(int32_t triNumber, int32_t originalTri, int16_t newSurface);

    // ---- Picking ----
    // The point of the drawn triangles under pixel (X, Y), in the model frame.
    // The pick line runs through the device's viewport, projection, view and
    // world transform, the world preceded by m_matrix × transMatrix when
    // UseRotationMatrix (so a caller hands the matrices it draws with). Every
    // three vertices of the vertex data are a triangle, shown or not. On a
    // hit: `triangle` its number in the vertex data (from 1), `Distance` the
    // distance from the near end of the line, `originalTriangle` the model
    // triangle under the hit (searched from the one given; 0 for none). A miss,
    // or a model that is not built, gives (0, 0, 0) and leaves the outputs as
    // given. `showSelectedTri` keeps the hit triangle in selectedTriBuffer;
    // `showCursorPos` has no effect.
    D3DVECTOR PickPoint(const D3DMATRIX& m_matrix, const D3DMATRIX& transMatrix, float X, float Y,
                        int32_t& triangle, int32_t& originalTriangle, bool UseRotationMatrix, bool showSelectedTri,
                        bool showCursorPos, double& Distance);
    // Ray and triangle: true when the ray from vOrig along vDir meets the
    // front of triangle v0, v1, v2 at a distance T other than 0, with the
    // barycentric U and v; U and v are written even on a miss (undivided).
    static bool IntersectTriangle(const D3DVECTOR& v0, const D3DVECTOR& v1, const D3DVECTOR& v2,
                                  const D3DVECTOR& vDir, const D3DVECTOR& vOrig, float& T, float& U, float& v);
    // The last triangle kept by a pick (elements 0 to 2 of 0 to 4) and its buffer.
    const std::vector<LitVertex>& selectedTriVertices() const { return selectedTriVertices_; }
    const std::shared_ptr<Direct3DVertexBuffer8>& selectedTriBuffer() const { return selectedTriBuffer_; }

    // ---- Nearest point and highlight marker ----
    // The point with a level nearest in plan to (Xin, Yin) (zin is not used):
    // its survey coordinates and its label cut at the first NUL and trimmed.
    // False, with the outputs unchanged, when there is none.
    bool GetNearestPt(double Xin, double Yin, double zin, SurveyVector& vout, std::string& CodeOut);
    // A white ring about the level axis at `coord` (survey coordinates),
    // sized by its distance from the current display's eye, shown from now on.
    void HighLightPoint(const SurveyVector& coord);
    void removeHighlight() { highlightShown = false; }

    // ---- Levels ----
    // The terrain level at (X, Y): -999 where no triangle that takes part in
    // level queries holds the point (ModelHeight), the centre's level there (ModelLevel).
    double ModelHeight(double X, double Y) const;
    double ModelLevel(double X, double Y) const;

    // ---- Sections (KVRModelSection.cpp) ----
    // Cuts the model along the design string in slot `stringnum` and keeps
    // the profile: chainage from (sx, sy) to the first crossing, then on by
    // the plan distance between crossings, each crossing's own level; a
    // segment over no drawn triangle is a gap, any other takes the fill colour
    // of the surface under its middle. The ranges of chainage and level and
    // the crossing count come back; with no crossing the outputs keep the
    // values given (midpt is not used).
    void CalcSection(int stringnum, double& lowX, double& lowY, double& highX, double& highY, double sx, double sy,
                     int32_t& numHits, const D3DVECTOR& midpt);
    // Draws the kept profile as lines between successive crossings on a
    // picture whose scale the caller has set (chainage across, level up), in
    // the single colour when useSingleColour is -1, else each segment in its
    // surface's colour; gaps are left out. A hidden model draws nothing.
    void DrawSectionPicture(kvr::ui::DrawingSurface& piccntrl) const;
    int32_t sectionHitCount() const { return sectionHitCount_; }
    // The profile, elements 0 to sectionHitCount (element 0 unused).
    const std::vector<double>& sectionChainages() const { return sectionChainages_; }
    const std::vector<double>& sectionLevels() const { return sectionLevels_; }
    const std::vector<bool>& sectionGaps() const { return sectionGaps_; }
    const std::vector<int32_t>& sectionColours() const { return sectionColours_; }

    // ---- Grid colour, boreholes, small members ----
    // Spacing of the grid lines; reading a spacing that is not above 0 makes it 5.
    float GridSpacing();
    void setGridSpacing(float spacing);
    bool ShowGrid() const { return ShowGrid_; }
    void setShowGrid(bool show);
    // Makes the grid lines at GridSpacing (see GridLines.h) and its buffer;
    // the model's grid builder unless another is registered.
    void calcGrid();
    int32_t gridColour() const { return gridColour_; }
    void setGridColour(int32_t colour);
    float verticalExageration() const { return verticalExageration_; }
    void setVerticalExageration(float v) { verticalExageration_ = v; }
    void readBoreholes(const std::string& fileName);
    void testVerts() const {}
    // Puts the drawing order of the point features farthest first from the
    // camera at camPos (model frame); equal distances keep their order.
    void sortFeatures(const D3DVECTOR& camPos);

    // Gives every feature of the code's line definition (else its point
    // definition) the picture `newTexture`, found by name in the texture
    // folder; the definition keeps the found path, which newTexture receives.
    // An empty name takes the texture away. A definition is chosen by its
    // exact code, else by the longest code whose wildcard suffix fits. False,
    // changing nothing, when no definition fits or a named picture is not found.
    bool refreshTextures(const std::string& featCode, std::string& newTexture);

    // Every point feature and point definition of exactly this code gets the
    // picture (found by name; newTexture receives the path), style, height
    // and size. A named picture that is not found changes nothing (false).
    bool refreshPointFeatures(const std::string& featCode, std::string& newTexture, int32_t NewStyle,
                              float newHeight, float NewSize);
    // The code's line definition (chosen as refreshTextures does) and its
    // features get the picture, height and scale-to-next; sizes stay. False
    // when no definition fits or a named picture is not found.
    bool refreshLineFeatures(const std::string& featCode, const std::string& newTexture, float newHeight,
                             bool scaleToNext);

    // Writes the feature definitions back to the features file this model's
    // features were read from. Nothing is written, and false returned, when
    // the definitions in memory were read from another features file (a model
    // of another job built since) or when that file lies outside the job and
    // support folders.
    bool SaveFeatureFile();
    // The features file read at the last build (empty before).
    std::string featuresFile;

    // ---- Feature lookups (positions in survey coordinates, compared in the model frame) ----
    // The symbol or line-style name (lower case) of the first definition that
    // matches the code cut at its first "/": point definitions before line
    // definitions, a definition's wildcard suffix matching one character per
    // mark. Empty when none matches.
    std::string getDefCode(const std::string& featCode) const;
    // The point feature, else the line feature through a vertex, with the code
    // (letter case and blanks ignored) within 0.01 of the point on every axis.
    std::shared_ptr<IFeature> getFeature(const SurveyVector& Point, const std::string& Code) const;
    // Every point feature within 0.01 of the point, then every line feature
    // whose start or finish is, each once, in index order.
    std::vector<std::shared_ptr<IFeature>> getStuff(const SurveyVector& Point) const;
    // The first point feature strictly inside the box of half-size
    // fuzzyRegion about xyz; `modelFrame`, when given, receives xyz in the
    // model frame.
    std::shared_ptr<IFeature> findPointFeature(const SurveyVector& xyz, float fuzzyRegion,
                                               D3DVECTOR* modelFrame = nullptr) const;
    // Frees the model's arrays, buffers, textures and feature objects.
    void KillModel();

    // ---- Saving ----
    // Writes the model's coordinate, triangle and presentation files (the
    // model's name with the extensions .GPF, .TRI and .PRS). With saveAs, or
    // when the model was not loaded from a .GPF file, the user chooses the
    // name first, and after the save the model carries it. The three files
    // replace the old ones together or not at all; a failure is reported,
    // naming the file. Returns the coordinate file's path, empty when nothing
    // was saved (cancelled or failed).
    std::string SaveModelFile(bool saveAs);

    // ---- Shading by value ----
    // Per point 0 to pointCount: colours 0xAARRGGBB, element 0 not computed in
    // modes 1 to 3. maxcoord and mincoord of 1E+38 and -1E+38 take the
    // model's extent on the mode's axis in survey coordinates.
    std::vector<int32_t> getColours(const D3DCOLORVALUE& maxcol, const D3DCOLORVALUE& mincol, double maxcoord,
                                    double mincoord, int32_t notesCol) const;
    // Per point 0 to pointCount: radii; a sentinel range is replaced by the
    // model's extent in the caller's variables.
    std::vector<float> getRadii(double& maxcoord, double& mincoord, float maxSize, float minSize,
                                int32_t notesCol) const;
    // A vertex buffer of vertexCount vertices (position and diffuse colour,
    // 16 bytes) coloured by level over the model's level extent.
    std::shared_ptr<Direct3DVertexBuffer8> shadedModel(const D3DCOLORVALUE& maxcol, const D3DCOLORVALUE& mincol);
    void maxAndMinNoteVals(float& maxout, float& minout) const;
    int16_t NumberOfNotesColumns() const { return noteColumnCount_; }
    // Shades the built model again where it stands (mode 0 removes the
    // shading): colours and sizes are made anew from `shading` (its mode,
    // colours, value and size ranges) and the vertex data are uploaded once.
    // Geometry, surface edits and the model's place in its display are kept.
    void reshade(const ModelBuildArgs& shading);
    // The value range of a shading mode in survey coordinates: 1 easting,
    // 2 northing, 3 level (the model's extent), 4 the numeric point notes.
    // False for mode 0, or mode 4 without a numeric note.
    bool shadingRange(int32_t mode, double& maxValue, double& minValue) const;
    // Follows `steps` next-note links from entry `start`, then sets `result` to zero.
    void skipNotes(int32_t start, int32_t steps, D3DVECTOR& result) const;
    void findMaxAndMinPointCoords(double, double, double) const {}
    void findMaxAndMinTriCoords(double, double, double) const {}

    // ---- Texture-coordinate walk ----
    // Texture coordinates (metres) per point 0 to numcoords, carried from
    // triangle 1 over shared edges.
    static std::vector<TexCoord> calcTexCoords(const kvr::PagedArray3<int32_t>& tri,
                                               const kvr::PagedArray3<int32_t>& adj,
                                               const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                                               const kvr::PagedArray<double>& z, int32_t numcoords,
                                               int32_t NumTris);
    // Visits triangle n reached from prevTri, then its unvisited neighbours,
    // depth first, each starting from the frame carried to n; an explicit
    // stack in place of nested calls, so a long path of triangles is safe.
    static void walkAdj(std::vector<TexCoord>& texCoords, const kvr::PagedArray3<int32_t>& tri,
                        const kvr::PagedArray3<int32_t>& adj, const kvr::PagedArray<double>& X,
                        const kvr::PagedArray<double>& Y, const kvr::PagedArray<double>& z,
                        std::vector<uint8_t>& doneTri, std::vector<uint8_t>& doneCoord, D3DVECTOR uVec,
                        D3DVECTOR vVec, int32_t prevTri, int32_t n);
    // Carries the frame (uVec, vVec) from prevTri over their shared edge onto
    // triangle n and sets the coordinates of n's third point.
    static void visitTri(const kvr::PagedArray3<int32_t>& tri, const kvr::PagedArray<double>& X,
                         const kvr::PagedArray<double>& Y, const kvr::PagedArray<double>& z,
                         std::vector<uint8_t>& doneCoord, std::vector<TexCoord>& texCoords, D3DVECTOR& uVec,
                         D3DVECTOR& vVec, int32_t prevTri, int32_t n);
    // True when triangles tri1 and tri2 share two points, returned in vert1 and vert2.
    static bool findCommonEdge(const kvr::PagedArray3<int32_t>& Tris, int32_t tri1, int32_t tri2, int32_t& vert1,
                               int32_t& vert2);
    static TexCoord calcTexCoord(const TexCoord& tc1, const D3DVECTOR& v1, const D3DVECTOR& v2);
    static float distXZ(const D3DVECTOR& v1, const D3DVECTOR& v2);
    static float distYZ(const D3DVECTOR& v1, const D3DVECTOR& v2);

    // ---- Read access for the display, the model's other parts and tests ----
    bool built() const { return built_; }
    bool pointsOnly() const { return pointsOnly_; }
    const SurveyVector& centre() const { return centre_; }
    int16_t surfaceCount() const { return surfaceCount_; }
    const std::array<SurfaceRecord, 256>& surfaces() const { return surfaces_; }
    // The model triangle (1 to triangleCount) drawn at each place of the
    // vertex data: the drawn triangles of surface 1, then 2, ... to 255, a
    // surface's in input order as built and a moved one at the end of its
    // new surface's block. Triangle k (from 1) of surface s is at the count
    // of the used surfaces before s, plus k - 1; its point numbers in drawing
    // order are its input corners 2, 1, 3. The surfaces keep no copies of
    // the triangles.
    const std::vector<int32_t>& drawOrder() const { return drawOrder_; }
    // The vertex data as they are on the device (0 to vertexCount, the last
    // unused), made when asked from the points, the triangles and the
    // drawing order: the model keeps no copy of its own, so this is for tests and
    // tools; the drawing, picking and editing code use vertexSource().
    const std::vector<LitVertex>& vertices() const;
    // What makes the vertex data, valid until the model's surfaces or points change.
    ModelVertexSource vertexSource() const;
    int32_t vertexCount() const { return vertexCount_; }
    const ModelVertexBuffer& vertexBuffer() const { return vertexBuffer_; }
    // The triangles as shared vertices with indices, where the device can
    // shade faces (then vertexBuffer() is empty).
    const ModelSharedVertices& sharedVertices() const { return sharedVertices_; }
    // The vertex positions made from point q, in the order they were made
    // (worked out at the first call after the vertex data change).
    std::span<const int32_t> pointVertexPositions(int32_t q) const;
    int32_t pointCount() const { return pointCount_; }
    int32_t triangleCount() const { return triangleCount_; }
    const kvr::PagedArray<double>& pointX() const { return pointX_; }
    const kvr::PagedArray<double>& pointY() const { return pointY_; }
    const kvr::PagedArray<double>& pointZ() const { return pointZ_; }
    const kvr::PagedArray3<int32_t>& triangleVertices() const { return triangleVertices_; }
    const kvr::PagedArray3<int32_t>& triangleNeighbours() const { return triangleNeighbours_; }
    const kvr::PagedArray<int16_t>& triangleFlags() const { return triangleFlags_; }
    const kvr::PagedArray<int16_t>& triangleSurfaces() const { return triangleSurfaces_; }
    const kvr::PointCodes& pointLabels() const { return pointLabels_; }
    // The point records and note table of the build.
    const kvr::PointRecordStore& pointRecords() const { return pointRecords_; }
    const DirectXHelper::PointNoteTable& pointNotes() const { return pointNotes_; }
    int32_t noteCount() const { return noteCount_; }
    const std::array<std::string, 256>& textureNames() const { return textureNames_; }
    const std::array<std::shared_ptr<Direct3DTexture8>, 256>& textures() const { return textures_; }
    const std::shared_ptr<Direct3DDevice8>& device() const { return device_; }
    int32_t shadingMode() const { return shadingMode_; }
    // The shading colours (0xAARRGGBB) and radii per point of the last build; empty without shading.
    const std::vector<int32_t>& shadingColours() const { return shadingColours_; }
    const std::vector<float>& shadingRadii() const { return shadingRadii_; }
    const D3DMATERIAL8& gridMaterial() const { return gridMaterial_; }
    const D3DMATERIAL8& singleColourMaterial() const { return singleColourMaterial_; }
    bool boreholesLoaded() const { return boreholesLoaded_; }
    bool gridBuilt() const { return gridBuilt_; }

    // ---- What the model's feature, grid and highlight code fills ----
    std::vector<std::shared_ptr<DrawableFeature>> lineFeatures;   // drawn 1 to the count, in order
    std::vector<std::shared_ptr<DrawableFeature>> pointFeatures;  // drawn in pointFeatureOrder
    std::vector<int32_t> pointFeatureOrder;                       // indices into pointFeatures
    std::vector<std::string> featureLayers;
    // The feature items of the last build (point items sorted and grouped,
    // line vertices grouped and chained: the order the feature objects are
    // made in) and each point's "NL" flag; filled by the feature loading.
    feature_Render::FeatureItemTables featureItems;
    kvr::PagedArray<int16_t> pointCodeFlags;
    std::string texturePath;
    std::shared_ptr<KVRMesh> highlightMesh;
    bool highlightShown = false;
    D3DMATRIX highlightMatrix;
    // Grid lines: strip i has gridStripLengths[i - 1] vertices; strip 1 starts
    // at vertex 1 of the grid buffer, each later strip right after the one before.
    void setGridLines(const std::vector<LitVertex>& gridVertices, std::vector<int32_t> stripLengths);

private:
    friend class KVRModelBuilder;

    // The plan midpoint of two points.
    static void midPoint(double x1, double y1, double x2, double y2, double& mx, double& my);

    // Build steps.
    void packRecordsAndNotes(ModelBuildArgs& args);
    void buildTrianglePass(ModelBuildProgress& progress);
    void buildSurfacePass(const ModelBuildArgs& args, ModelBuildProgress& progress);
    void buildPointsOnly(const ModelBuildArgs& args);
    void loadSurfaceTextures(const ModelBuildArgs& args);
    void applyShading(const ModelBuildArgs& args);
    // Makes the vertex buffers and uploads the vertex data, with texture
    // coordinates only when a surface has a texture (see ModelVertexFormats.h).
    void createVertexBuffer();
    // Whether a surface draws with a texture (and so reads texture coordinates).
    bool anySurfaceTextured() const;
    // The point each vertex was made from (0 for the unused tail).
    std::vector<int32_t> vertexPoints() const;
    void readGridSpacingFromPresentation();
    void writeGridSetting(const char* key, const std::string& value);
    int32_t primitivesPerCall() const;

    // Render parts.
    class VertexColourState;
    VertexColourState* colours_ = nullptr;  // while the surfaces draw
    void renderModel();
    void setUpSurface(int j, const D3DMATERIAL8& textureMaterial, VertexColourState& colours);
    void ensureEdgeList();
    void drawWireBatch(uint32_t firstTriangle, uint32_t triangles);

    // Shading helpers.
    double axisExtent(int axis, bool maximum) const;
    bool noteAt(int32_t entry, std::string& text, int32_t& point) const;

    std::array<SurfaceRecord, 256> surfaces_;
    int16_t surfaceCount_ = 0;
    std::array<std::string, 256> textureNames_;
    std::array<std::shared_ptr<Direct3DTexture8>, 256> textures_;
    std::shared_ptr<Direct3DDevice8> device_;
    std::shared_ptr<D3DX8> d3dx_;
    bool pointsOnly_ = false;
    bool builtWithoutTriangles_ = false;
    bool ShowModel_ = false;
    bool built_ = false;
    std::string modelname_;
    SurveyVector centre_;
    D3DVECTOR minimumCoord_, maximumCoord_;
    int32_t shadingMode_ = 0;

    kvr::PagedArray<double> pointX_, pointY_, pointZ_;
    int32_t pointCount_ = 0;
    kvr::PagedArray3<int32_t> triangleVertices_, triangleNeighbours_;
    kvr::PagedArray<int16_t> triangleFlags_, triangleSurfaces_;
    int32_t triangleCount_ = 0;
    std::vector<int32_t> drawOrder_;
    // Where level queries start their walk, made when the triangles are taken over.
    kvr::LevelStartGrid levelStart_;
    kvr::PointCodes pointLabels_;
    kvr::PointRecordStore pointRecords_;
    DirectXHelper::PointNoteTable pointNotes_;
    int32_t noteCount_ = 0;
    int16_t noteColumnCount_ = 0;

    // Vertex data: on the device in chunks, made from the points, the
    // triangles and the drawing order (ModelVertexSource) when uploaded, kept in
    // memory only when vertices() is asked for; where each point's vertices lie.
    bool vertexDataMade_ = false;
    uint64_t vertexGeneration_ = 1;  // changes whenever the vertex data change
    mutable std::vector<LitVertex> vertexCopy_;
    mutable uint64_t vertexCopyGeneration_ = 0;
    int32_t vertexCount_ = 0;
    ModelVertexBuffer vertexBuffer_;
    ModelSharedVertices sharedVertices_;
    // Where each point's vertices lie, made when first asked for.
    mutable std::vector<int32_t> pointVertexStart_;      // pointCount + 2 offsets into pointVertexPositions_
    mutable std::vector<int32_t> pointVertexPositions_;  // vertex positions grouped by point
    mutable uint64_t pointVertexGeneration_ = 0;
    std::vector<uint8_t> pointUsed_;  // while the build works out the extents

    // Wire frame: each drawn edge once, as a line list, made at the first
    // frame that needs it; per triangle of the buffer the number of lines
    // before it.
    ModelVertexBuffer edgeBuffer_;
    std::vector<uint32_t> edgesBefore_;
    bool edgeListMade_ = false;

    // The last section: its crossings (1 to sectionHitCount_) and profile.
    kvr::PagedArray<double> sectionHitX_, sectionHitY_, sectionHitZ_;
    int32_t sectionHitCount_ = 0;
    std::vector<double> sectionChainages_, sectionLevels_;
    std::vector<bool> sectionGaps_;
    std::vector<int32_t> sectionColours_;

    // Shading by value.
    std::vector<int32_t> shadingColours_;
    std::vector<float> shadingRadii_;

    int16_t useSingleColour_ = 0;
    int32_t SingleColourValue_ = 0;
    D3DMATERIAL8 singleColourMaterial_;

    float GridSpacing_ = 0;
    bool ShowGrid_ = false;
    bool gridBuilt_ = false;
    int32_t gridColour_ = 0;
    D3DMATERIAL8 gridMaterial_;
    std::shared_ptr<Direct3DVertexBuffer8> gridBuffer_;
    std::vector<int32_t> gridStripLengths_;
    int32_t gridStripCount_ = 0;
    PointSpriteBatch::Kept keptSprites_;  // the sprites' joined strips of the last frame
    int32_t gridVertexCount_ = 0;
    float verticalExageration_ = 0;

    std::vector<std::shared_ptr<KVRBorehole>> boreholes_;
    bool boreholesLoaded_ = false;

    // Picking: the triangle a pick kept and the plan grid over the vertex
    // data, made at the first pick. Whatever replaces or moves the vertex
    // data after the build drops pickIndex_.
    bool pointInTriangle(const D3DVECTOR& h, const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) const;
    void setSelectedTri(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c);
    void sizeSelectedTri();
    const ModelPickBvh& pickIndex();
    std::vector<LitVertex> selectedTriVertices_;
    std::shared_ptr<Direct3DVertexBuffer8> selectedTriBuffer_;
    std::shared_ptr<ModelPickBvh> pickIndex_;
};
