#pragma once
// One 3D display: the device of one render window, the models shown in it,
// its camera and two lights, the section ends, the measurement line, the
// drag band of the triangle edit and a line of overlay text. Nothing draws in
// a loop: every change that affects the view ends in RenderDisplay, which
// draws one frame (and nothing while the window is minimised, of no size, or
// the display is not visible).
//
// Two views: 0, the model view, a fixed eye on +z looking at the origin while
// navigation turns and moves the models; 1, the camera view, a free camera.
// Everything handed to the device is in the relative frame of CameraState.h.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QFont>

#include "CameraState.h"
#include "D3DTypes.h"
#include "DisplayDesignString.h"
#include "ModelFrame.h"

class D3DX8;
class D3DXMesh;
class Direct3D8;
class Direct3DDevice8;
class Direct3DVertexBuffer8;
class DirectX8;
class DisplayWindow;
class KVRModel;
namespace DisplayModelServices {
class MeasurementLine;
}
namespace kvr::plan {
class PictureBox;
}

class DXDisplay {
public:
    DXDisplay();
    ~DXDisplay();
    DXDisplay(const DXDisplay&) = delete;
    DXDisplay& operator=(const DXDisplay&) = delete;

    // Public variables (truth values are −1 and 0 where their value matters).
    float ModelVertScale = 0;            // vertical exaggeration of the model view
    float howFarAway = 0;                // diagonal of the extents
    // Distance of the start eye above the models' centre: the diagonal of
    // the extents, or farther when the models would not fit a window of
    // this aspect (width over height).
    float startDistance(float aspect) const;
    int16_t GotSectionPt1 = 0;           // the section's start has been picked
    int16_t GotSectionPt2 = 0;           // the section's end has been picked
    int16_t GotDragLine = 0;             // the drag band is drawn in the frame being rendered
    int16_t drawSec = 0;                 // the section marker is drawn (any non-zero)
    int16_t AllowCameraMove = 0;         // reported by CameraEditMode; nothing sets it
    int16_t doingSections = 0;           // the section mode is on (any non-zero)
    double ModelHeightAdjustment = 0;    // height of the walking eye; 2 when built
    int16_t ShowTextInRenderWindow = 0;  // the overlay text is drawn while exactly −1
    std::string ShowTextInRenderWindowText;

    // Building, removing and drawing.
    // Gives the display its device on `renderTarget`; false when no device
    // could be made (the device routines have said why).
    bool BuildDisplay(DisplayWindow& renderTarget);
    // Ends every model and releases the device objects.
    void RemoveDisplay();
    // One frame of every model, the section, the lines and the overlay.
    void RenderDisplay();

    // The models, numbered from 1.
    int numModels() const { return int(models_.size()); }
    std::shared_ptr<KVRModel> ModelDetails(int modelNum) const;  // none beyond the last
    void setModelDetails(int modelNum, std::shared_ptr<KVRModel> model);  // ignored beyond the last
    std::shared_ptr<KVRModel> GetModelDetails(int modelNum) const;
    // Empties slot `modelNum` (ignored beyond the last): the slot stays and
    // holds no model until setModelDetails fills it.
    void SetModelDetails(int modelNum) { setModelDetails(modelNum, nullptr); }
    // Ends model `modelNum`, closes the gap and renders; true (DXDisplayAddModel.cpp).
    bool removeModel(int modelNum);
    // Shows or hides a model and renders; nothing beyond the last model (DXDisplayAddModel.cpp).
    void ModelVisible(int index, bool value);

    // Adding a model, for the loaders: the first model's points set the
    // extents and the origin of the relative frame (survey coordinates, −999 a
    // missing level); the model is built at modelOrigin() and then added.
    // The first model also sets the start view. Returns the model's number.
    void setExtentsFromPoints(std::span<const double> x, std::span<const double> y, std::span<const double> z);
    D3DVECTOR modelOrigin() const { return cam_.modelOrigin; }
    D3DVECTOR extentsMin() const { return cam_.extentsMin; }
    D3DVECTOR extentsMax() const { return cam_.extentsMax; }
    int addBuiltModel(std::shared_ptr<KVRModel> model);

    // Scene, lights and start view.
    bool InitScene(DisplayWindow& diplayForm, bool doTrans);
    void originalview();
    int32_t shade() const { return shade_; }
    void setShade(int32_t value);
    void SwitchShadeMode(int32_t shadeType);
    D3DCOLORVALUE AmbientLight() const { return cam_.ambientColour; }
    void setAmbientLight(const D3DCOLORVALUE& colour);

    // Navigation.
    void AddRotation(int combinetype, float x, float y, float z, float rot);
    void RotateTrackBall(int x, int y, bool planView);
    void MoveIn(float y);
    void WheelIn(int32_t rot);
    void PanModel(int x, int y);
    void ZoomIn(float& ZstartX, float& ZstartY, float& ZendX, float& ZendY);
    void setRotationCentre(float x, float y);
    void DXUnzoom();
    void MoveCamera(double camX, double camY, double CamZ, double lookX, double lookY, double lookZ, bool bomb);
    void rotate(float Angle, bool autoRender);
    void pan(float x, float y, bool autoRender);
    void Zoom(float amount, bool autoRender);
    void pitch(float Angle, bool autoRender);
    void turn(float Angle, bool autoRender);
    void tilt(float Angle, bool autoRender);
    // The model-view eye in the models' own frame.
    D3DVECTOR relativeCamPos() const;
    // Calls sortFeatures of every model with relativeCamPos.
    void sortFeatures();

    // Camera properties.
    int16_t view() const { return cam_.view; }
    void setView(int16_t v);
    int16_t PresetView() const { return 0; }
    void setPresetView(int16_t v);
    void SetCameraPosition();
    D3DVECTOR RelativeCameraPoistion() const;
    void setRelativeCameraPoistion(const D3DVECTOR& screenPoint);
    D3DVECTOR RelativeCameraDir();
    void setRelativeCameraDir(const D3DVECTOR& screenPoint);
    D3DVECTOR AbsoluteCameraPosition() const { return {}; }
    void setAbsoluteCameraPosition(const D3DVECTOR& real);
    void setAbsoluteCameraDir(const D3DVECTOR& real);
    // The camera of the camera view in survey coordinates kept in double (a
    // fly step of a tenth must not vanish at a northing of millions): the eye
    // and the looked-at point (reading the latter sets the up direction to
    // +z, as RelativeCameraDir does), and the same setters as above.
    SurveyVector cameraEyeSurvey() const;
    SurveyVector cameraTargetSurvey();
    void setAbsoluteCameraPosition(const SurveyVector& real);
    void setAbsoluteCameraDir(const SurveyVector& real);
    D3DVECTOR CameraPosition() const;
    void setCameraPosition(const D3DVECTOR& real);
    D3DVECTOR CameraDirection() const;
    void setCameraDirection(const D3DVECTOR& real);
    D3DVECTOR CentreOfRotation() const;
    void setCentreOfRotation(const D3DVECTOR& real);
    D3DVECTOR LogicalCameraPos() const;
    D3DVECTOR LogicalCameraDir() const;
    int16_t CameraEditMode() const { return AllowCameraMove; }
    void setCameraEditMode(int16_t) {}
    float RotationRadius() const { return rotationRadius_; }
    void setRotationRadius(float r) { rotationRadius_ = r; }
    void setLast_X(float x) { cam_.Last_X = x; }
    void setLast_Y(float y) { cam_.Last_Y = y; }
    float XPosition() const { return cam_.XPosition; }
    void setXPosition(float v) { cam_.XPosition = v; }
    float YPosition() const { return cam_.YPosition; }
    void setYPosition(float v) { cam_.YPosition = v; }
    float ZPosition() const { return cam_.ZPosition; }
    void setZPosition(float v) { cam_.ZPosition = v; }
    std::shared_ptr<Direct3DDevice8> MyD3DDevice() const { return device_; }
    // The display's D3DX object, which its models are built with.
    std::shared_ptr<D3DX8> MyD3DX8() const { return myD3DX8_; }
    DisplayWindow* myTarget() const { return myTarget_; }
    void setMyTarget(DisplayWindow* window) { myTarget_ = window; }
    // Get draws a frame first; set stores the value and shows the window for −1, hides it otherwise.
    int16_t Visible();
    void setVisible(int16_t value);
    int16_t isVisible() const { return visible_; }
    // Saves model `modelNum` (1 to numModels; any other number raises
    // subscript error 9) through the model: its coordinate, triangle and
    // presentation files, under a name the user chooses when saveAs is set.
    // Returns the saved coordinate file's path, empty when nothing was saved.
    std::string SaveModel(int modelNum, bool saveAs);
    // Saves the picture last presented in the display's window as a BMP file
    // (an existing file is replaced only once the new one is complete); a
    // file that cannot be written there raises the file access error 75.
    void SaveScreenShot(const std::string& sFileName);

    // The grid of model `modelNum` (1 to numModels; another number reads 0
    // and changes nothing): its spacing and whether it is shown. The sets go
    // to the model (which keeps them in its presentation file) and render.
    float getGridSize(int modelNum) const;
    void GridSize(int modelNum, float value);
    void ShowGrid(int modelNum, bool value);
    int16_t getShowGrid(int modelNum) const;  // -1 shown, 0 not

    // The background colour (program colour 0x00BBGGRR): sets ScreenColour and the clear colour.
    void setScreenColour(int32_t colour);

    // Picking: the survey point under a window pixel, over the models (or the
    // first model hit), picked through the transform the models are drawn
    // with; on a miss the point of the level plane through the origin under
    // the pixel, `triangle` and `modelIndex` left as the caller set them but
    // for modelIndex naming the last model tried. Survey coordinates in double.
    SurveyVector Pick(float x, float y, int32_t& triangle, bool CheckAllModels, bool showTri, int& modelIndex);
    // The terrain level of model `modelNum` at a survey position: -999 where
    // no triangle holds it (ModelLevel), the model's centre level there
    // (GetModelLevel). A number that names no model raises error 9.
    double ModelLevel(int modelNum, double x, double y) const;
    double GetModelLevel(int modelNum, double x, double y) const;
    // One click of the point-to-point measurement: the first click takes the
    // survey point of model `selectedModel` nearest to the ground under the
    // pixel, the second the second point, and shows the distances and the
    // bearing between them. A click that hits no ground, or finds no point,
    // or a model number that names no model, changes nothing.
    void Pnt2PntClick(int selectedModel, float x, float y);
    // The triangle edit: the triangle of the current model (CurrentModel)
    // under the pixel moves to surface `newSurface` when its surface is one
    // of `oldSurfaces` (by surface number), and the display draws again.
    // True when a triangle moved (DXDisplaySurfaceEdit.cpp).
    bool ChangeSurface(float x, float y, const std::array<bool, 256>& oldSurfaces, int16_t newSurface);
    // The surface settings of model `modelNum`: a number outside 1 to
    // numModels becomes the last model (written back); with no model nothing
    // happens and false comes back. `showWindow` shows the model's surfaces
    // and returns when its window closes; the model is then saved with every
    // change made there (DXDisplaySurfaceEdit.cpp).
    bool GetModelLayerSettings(int& modelNum, const std::function<void(KVRModel& model)>& showWindow);
    // Pass-through of a surface's settings to model `model` (1 to numModels;
    // another number changes nothing). Colour, visibility and texture render.
    void SetModelColour(int model, int16_t surface, int32_t col, bool fill);
    void setModelVisibilty(int model, int16_t surface, bool visible);
    // The model may rewrite `textureName` to the full path it found.
    void setModelTexture(int model, int16_t surface, std::string& textureName);
    void setModelSurfaceName(int model, int16_t surface, const std::string& newName);
    void setModelSurfaceDip(int model, int16_t surface, double newDip);
    // The background colour of the views (0x00BBGGRR).
    int32_t screenColour() const;

    // Sections: the ends (survey coordinates) and whether the marker shows.
    D3DVECTOR SectionStart() const;
    void setSectionStart(const D3DVECTOR& point);
    D3DVECTOR SectionEnd() const;
    void setSectionEnd(const D3DVECTOR& point);
    int16_t ShowSection() const { return drawSec; }
    void setShowSection(int16_t value);
    // The same in double precision, as picks give them.
    SurveyVector sectionStartSurvey() const;
    void setSectionStart(const SurveyVector& point);
    SurveyVector sectionEndSurvey() const;
    void setSectionEnd(const SurveyVector& point);
    // The section marker the section code builds (three triangles).
    void setSectionMarker(std::shared_ptr<Direct3DVertexBuffer8> marker) { sectionMarker_ = std::move(marker); }
    // With both ends set: the section of every model along the straight line
    // from the start to the end (chainage from the start), drawn into the
    // picture, the marker of the line built and shown, and a frame drawn
    // (DXDisplaySections.cpp). Nothing happens without both ends or when no
    // string slot can be had for the line.
    void CalcSectionThroughModels(kvr::plan::PictureBox& piccntrl);
    // Draws the sections of the last calculation into the picture again: the
    // picture cleared, scaled to the extents of the models crossed more than
    // once (2 of margin), the grid, then each model's profile.
    void DrawSections(kvr::plan::PictureBox& piccntrl);
    // Least chainage, least level, greatest chainage, greatest level of the
    // last calculation (±1e20 when no model was crossed twice).
    const std::array<double, 4>& sectionExtents() const { return sectionExtents_; }
    // The marker's nine vertices (relative frame): a vertical band along the
    // line 20 below to 20 above its ends, and a small triangle over the start.
    const std::array<LitVertex, 9>& sectionMarkerVertices() const { return sectionMarkerVertices_; }

    // Drag lines: the measurement line from the first measured point to the
    // ground under the pointer, and the drag band between two picked pixels.
    void drawDragLine(int modelNum, float x, float y);
    void createDragLine(float x1, float y1, float x2, float y2);
    // The point-to-point measurement: whether its first point is taken, its
    // two points (survey coordinates) and their labels.
    int16_t GotMeasurePt1 = 0;
    SurveyVector measurePt1, measurePt2;
    std::string measureLabel1, measureLabel2;
    std::shared_ptr<DisplayModelServices::MeasurementLine> measureLine() const { return measureLine_; }
    void setMeasureLine(std::shared_ptr<DisplayModelServices::MeasurementLine> line) { measureLine_ = std::move(line); }

    // Conversions between survey points and the relative frame (in doubles).
    D3DVECTOR toRelative(double x, double y, double z) const;
    D3DVECTOR toRelative(const D3DVECTOR& real) const { return toRelative(real.x, real.y, real.z); }
    D3DVECTOR toRelative(const SurveyVector& real) const { return toRelative(real.x, real.y, real.z); }
    SurveyVector toSurvey(const D3DVECTOR& relative) const;
    void toReal(const D3DVECTOR& relative, double& x, double& y, double& z) const;
    D3DVECTOR toReal(const D3DVECTOR& relative) const;

    // What tests and the axis indicators read.
    const CameraState& camera() const { return cam_; }
    // The projection's aspect: client width over client height of the window.
    float aspect() const;

    // Whether frames draw the corner axis indicator (all displays; off until
    // the main window turns it on, and after a program state reset).
    static void setAxisIndicatorShown(bool shown);
    static bool axisIndicatorShown();

    // The font of the overlay text (the drive-through window's font); the
    // drive-through registers it, a default font serves until then.
    static void setOverlayFontSource(std::function<QFont()> source);
    // The font the overlay text is drawn in now.
    static QFont overlayFont();

    // The drive-through's design string, a copy of the display's own (the
    // string table's slots are shared and recycled).
    DisplayDesignString designString;

private:
    bool setupDevice(DisplayWindow& target);
    // The rotation with its last step taken back; nothing calls it.
    D3DMATRIX previousRotation() const;
    // The level axis; nothing calls it.
    D3DVECTOR cameraUpVector() const { return D3DVECTOR{0, 0, 1}; }
    bool setupLights();
    bool setRenderStates();
    void drawFrame();
    // The corner axis indicator (AxisIndicator.h), its arrows made on first use.
    void drawAxisIndicator(const std::function<bool(const std::function<void()>&)>& step);
    void setPerspective(float fov);
    D3DVECTOR pickPlane(float x, float y, bool useRotation) const;
    void buildSectionMarker(const SurveyVector& p, const SurveyVector& q);

    std::shared_ptr<DirectX8> myDX8_;
    std::shared_ptr<Direct3D8> myD3D8_;
    std::shared_ptr<D3DX8> myD3DX8_;
    std::shared_ptr<Direct3DDevice8> device_;
    DisplayWindow* myTarget_ = nullptr;
    CameraState cam_;
    D3DMATRIX savedWorld_;
    std::vector<std::shared_ptr<KVRModel>> models_;
    std::shared_ptr<D3DXMesh> sectionCylinder_, sectionSphere_;
    std::shared_ptr<D3DXMesh> axisMesh1_, axisMesh2_;
    std::shared_ptr<Direct3DVertexBuffer8> sectionMarker_;
    double sectionPoints_[2][3] = {};
    std::array<double, 4> sectionExtents_{1E+20, 1E+20, -1E+20, -1E+20};
    std::array<LitVertex, 9> sectionMarkerVertices_{};
    std::shared_ptr<DisplayModelServices::MeasurementLine> measureLine_;
    LitVertex dragBandVertices_[6];
    std::shared_ptr<Direct3DVertexBuffer8> dragBand_;
    int16_t visible_ = 0;
    int32_t shade_ = 0;
    float rotationRadius_ = 0;
    bool drawing_ = false;  // a frame is being drawn (an error box must not start another)
    int framesHeld_ = 0;    // above 0: RenderDisplay draws nothing (a later call draws the frame)
};
