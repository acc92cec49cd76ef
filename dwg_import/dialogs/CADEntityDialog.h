#pragma once
// The "CAD Entity Editor" window: one grid row per record of
// CadEntityEditTable, headed by the entity's CAD feature code, where the
// user gives each entity its layer, line type, colour or its layer's colour,
// and its break-line role, row by row or for a selected block of rows. Every
// edit reaches the record at once; OK and Cancel only hide the window, so a
// caller reads OK_Pressed afterwards.
#include <QDialog>

#include <memory>

#include "CADEntityGridLogic.h"
#include "CadDialogQtUi.h"

class QPushButton;

namespace kvr::ui {
class SpreadGrid;
}

namespace dwg_import {

class CADEntityDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CADEntityDialog(QWidget* owner = nullptr);
    ~CADEntityDialog() override;

    bool OK_Pressed() const { return logic_.OK_Pressed(); }

    kvr::ui::SpreadGrid* fpSpread1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    CADEntityGridLogic& logic() { return logic_; }
    void setUi(CadDialogUi* ui) { ui_ = ui ? ui : &ownUi_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class UiForwarder final : public CadDialogUi {
    public:
        explicit UiForwarder(CADEntityDialog& d) : d_(d) {}
        int popupMenu(const std::vector<MenuEntry>& e) override { return d_.ui_->popupMenu(e); }
        std::optional<int32_t> chooseColour(int32_t c) override { return d_.ui_->chooseColour(c); }

    private:
        CADEntityDialog& d_;
    };

    CadDialogQtUi ownUi_;
    CadDialogUi* ui_ = &ownUi_;
    UiForwarder forwarder_{*this};
    std::unique_ptr<CadDialogGrid> gridAccess_;
    CADEntityGridLogic logic_;
};

}  // namespace dwg_import
