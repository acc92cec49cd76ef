#pragma once
// The view arithmetic of the Raster Manager: a picture of W x H pixels shown
// in a view of bw x bh pixels, zoomed and panned. Three spaces, all with the
// origin at the top-left and y downwards: picture pixels, view pixels and
// thumbnail pixels.
// - the view window: the part of the picture shown (picture pixels);
// - the image area: where that part is drawn in the view (view pixels); the
//   rest of the view is the grey area;
// - the virtual rectangle: where the whole picture would lie in the view at
//   the current zoom (may reach outside the view).
// The image area is the virtual rectangle clipped to the view, and the view
// window is the image area mapped into picture pixels by the linear map that
// takes the virtual rectangle onto (0, 0)-(W, H). No painting happens here:
// the operations say what changed, and the window paints it.
#include <cstdint>

namespace raster {

struct ViewRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const ViewRect&) const = default;
};

class RasterViewState {
public:
    enum Mode : int16_t { ZoomMode = 1, PanMode = 2, PickMode = 3 };
    // What a zoom-by-dragging step did.
    enum class ZoomStep { Zoomed, Dropped, CannotZoom };
    // What the release of a zoom-by-area selection asks for.
    enum class AreaZoom { Nothing, Extents, Selection };

    // Where a w x h picture is drawn fitted into a bw x bh box: centred across
    // when it is relatively taller, else (equal aspect included) centred down.
    static ViewRect fit(double w, double h, double bw, double bh);

    void setViewSize(double bw, double bh) { viewWidth = bw, viewHeight = bh; }
    void setPictureSize(double w, double h) { pictureWidth = w, pictureHeight = h; }
    // The whole picture fitted into the view: the image area from fit(), the
    // virtual rectangle equal to it and the view window the whole picture
    // (after a picture is displayed and on zoom extents).
    void showWhole();
    // Back to zoom by dragging; no button down.
    void resetMode();

    // The picture pixel under a view point.
    double pictureX(double x) const;
    double pictureY(double y) const;
    // Picture pixels per view pixel across and down.
    double scaleX() const { return view.width() / image.width(); }
    double scaleY() const { return view.height() / image.height(); }

    // A button pressed on the view: the press point, the selection's first
    // corner, the drag-zoom start and the virtual rectangle are kept.
    void press(double x, double y);

    // Zoom by area: the release point closes the selection. Extents when
    // the selection, clamped to the image area, covers all of it; Selection
    // when there is an area to zoom to (then call zoomToSelection()).
    AreaZoom releaseArea(double x, double y);
    // The selection ordered, clamped to the image area, made the view's
    // shape about its centre and shifted back inside. False when the
    // clamped selection covers the whole image area (selectionWhole set) or
    // has no width, or lies wholly outside the image area.
    bool checkSelectionArea();
    // The selection (view pixels) becomes the view window; the image area
    // becomes the whole view.
    void zoomToSelection();
    // The virtual rectangle from the view window, the image area filling the view.
    void calculateImageBoundaries();

    // Zoom by dragging: a move of the held button to view y. Empty when y has
    // not changed (nothing to do), else what the step did.
    bool dragZoomMove(double y, ZoomStep& step);
    // One zoom step by factor z about the image area's centre; a step that
    // would leave the image narrower or lower than f of the view is dropped;
    // one that would show less than half a picture pixel is refused
    // (CannotZoom, the drag ended).
    ZoomStep dynamicZoom(double z, double f);

    // Pan: a move with the button down. True on every tenth move, when the
    // picture is moved by the offset from the press (panImage has run).
    bool panMove(double x, double y);
    void panImage(double dx, double dy);
    // The image area has an area to paint into.
    bool imageVisible() const { return image.width() > 0 && image.height() > 0; }

    // The view box on a thumbnail of tw x th pixels.
    ViewRect thumbBox(double thumbWidth, double thumbHeight) const;
    // Whether a view point lies in the image area (edges included).
    bool inImageArea(double x, double y) const {
        return x >= image.left && x <= image.right && y >= image.top && y <= image.bottom;
    }

    double viewWidth = 0, viewHeight = 0;
    double pictureWidth = 0, pictureHeight = 0;
    ViewRect view;      // the view window (picture pixels)
    ViewRect image;     // the image area (view pixels)
    ViewRect virtualRect;
    ViewRect selection;  // view pixels, then picture pixels
    ViewRect savedVirtual;
    int16_t viewMode = ZoomMode;
    bool dragZoom = true;
    bool buttonDown = false;
    double downX = 0, downY = 0;
    double bandX = 0, bandY = 0;
    int16_t moveCount = 0;
    double zoomFactor = 1, lastY = 0;
    bool selectionWhole = false;
};

}  // namespace raster
