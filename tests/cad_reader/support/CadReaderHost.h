#pragma once
// The owner of a CAD drawing import as the program's import will be one: a
// window holding a picture box, which asks for the entity kinds in the
// import options window, creates the drawing reader, fills its block
// definitions from the drawing, opens it, shows its layers, scales the
// picture to the drawing's extents, draws it, names the entity nearest a
// pixel and prints it. Tests of the reader and of what comes after it (the
// layer and entity windows, the conversion) drive a drawing through it.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "DWGImportDialog.h"
#include "PictureBox.h"
#include "PreviewDWG.h"

namespace kvr::cad::test {

// What the options window gave (all kinds when it was not shown).
struct CadImportChoices {
    bool lines = true, arcs = true, ellipses = true, splines = true, text = true, blocks = true;
};

class CadReaderHost final : public QWidget {
public:
    // A picture of width x height pixels.
    CadReaderHost(int width, int height, QWidget* parent = nullptr);
    ~CadReaderHost() override;

    kvr::plan::PictureBox& surface() { return *surface_; }
    Lib_DWGImport::PreviewDWG& reader() { return *reader_; }
    CadImportChoices& choices() { return choices_; }

    // Shows the options window modally (`drive` answers it from inside its
    // loop, see ModalDriver.h); on OK takes its six choices. False on Cancel.
    bool askOptions(const std::function<void(Lib_DWGImport::DWGImportDialog*)>& drive);
    // A new reader; its block definitions read from the drawing (when block
    // insertions are chosen), then the drawing opened with the choices.
    // The result of Open_Autocad_File.
    bool open(const std::string& path, bool paperSpace = false);
    // Every layer of the drawing shown (or hidden).
    void showAllLayers(bool visible = true);
    // Scales the picture to the extents of what is shown, Northing up, with
    // a margin of 0.05; false when nothing is shown.
    bool fitToDrawing();
    // Clears the picture and draws the drawing on it; repaints the window.
    void draw(int32_t pointColour = 0, int32_t singleColour = -1);
    // The world point of a pixel of the picture, and the pixel of a point.
    QPointF worldAt(QPointF pixel) const;
    QPoint pixelOf(double x, double y) const;
    // The entity nearest a pixel: its handle and vertex; false when none.
    bool nearestAt(QPoint pixel, std::string& handle, int32_t& vertex, bool selectLines = false);
    // Prints the drawing to a PDF file on one page of the program's printer,
    // the extents of what is shown fitted to the page with a margin.
    void printToPdf(const std::string& pdfFile, double rotation = 0, int32_t singleColour = -1);

    // --- selection driving (CadSelectionHost.cpp) ----------------------------
    // What a click on the picture does with the entity nearest it (besides
    // naming it): select it whole, select its nearest vertex, select every
    // entity of its layer, or clear the selection. The highlight crosses are
    // drawn or taken off at once.
    enum class ClickSelects { Nothing, Entity, Vertex, Layer, Clear };
    ClickSelects clickSelects = ClickSelects::Nothing;
    bool selectEntityAt(QPoint pixel);
    bool selectVertexAt(QPoint pixel);
    bool selectLayerAt(QPoint pixel);
    void clearSelection();
    // The last click's selection answer (false for Nothing and Clear).
    bool clickSelected = false;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The click's selection (ClickSelects).
    void selectOnClick(QPoint pixel);

    std::unique_ptr<kvr::plan::PictureBox> surface_;
    std::unique_ptr<Lib_DWGImport::PreviewDWG> reader_;
    CadImportChoices choices_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;

public:
    // The last click's answer (nearestAt), for a user clicking the window.
    std::string clickedHandle;
    int32_t clickedVertex = 0;
};

}  // namespace kvr::cad::test
