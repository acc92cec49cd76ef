#pragma once
// The "Layers" window: the layers of CadLayerTable (or of the layers in use)
// in a grid where the user switches each layer's visibility and model flags,
// picks its line type and colour, types its width and description, sorts,
// adds and deletes layers. Every edit reaches the layer's record at once; OK
// and Cancel only hide the window, so a caller reads OK_Pressed and
// DeletedLayers afterwards.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "CadDialogQtUi.h"
#include "LayerDialogLogic.h"

class QAction;
class QActionGroup;
class QPushButton;
class QToolBar;

namespace kvr::ui {
class SpreadGrid;
}

namespace dwg_import {

class LayerDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LayerDialog(QWidget* owner = nullptr);
    ~LayerDialog() override;

    bool OK_Pressed() const { return logic_.OK_Pressed(); }
    // A copy of the deleted names: index 0 empty, then the names in the order of deletion.
    std::vector<std::string> DeletedLayers() const { return logic_.DeletedLayers(); }

    kvr::ui::SpreadGrid* fpSpread1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // The toolbar's buttons by key: "all", "inuse", "add", "del".
    QAction* toolButton(const std::string& key) const;

    LayerDialogLogic& logic() { return logic_; }
    // The popup menu and colour chooser used (the window's own unless replaced).
    void setUi(CadDialogUi* ui) { ui_ = ui ? ui : &ownUi_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void toolbarClicked(const std::string& key);
    void showView();

    // The logic reaches the popup menu and chooser through this forwarder, so
    // that a test may replace them.
    class UiForwarder final : public CadDialogUi {
    public:
        explicit UiForwarder(LayerDialog& d) : d_(d) {}
        int popupMenu(const std::vector<MenuEntry>& e) override { return d_.ui_->popupMenu(e); }
        std::optional<int32_t> chooseColour(int32_t c) override { return d_.ui_->chooseColour(c); }

    private:
        LayerDialog& d_;
    };

    CadDialogQtUi ownUi_;
    CadDialogUi* ui_ = &ownUi_;
    UiForwarder forwarder_{*this};
    std::unique_ptr<CadDialogGrid> gridAccess_;
    LayerDialogLogic logic_;
    QActionGroup* viewGroup_ = nullptr;
};

}  // namespace dwg_import
