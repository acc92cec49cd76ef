#pragma once
// The block chooser of Import from DXF shown as its dialog, modally.
#include "Lib_AutocadImportDXF.h"

class QWidget;

class ShowBlocksChooser : public Lib_Autocad::BlockChooser {
public:
    explicit ShowBlocksChooser(QWidget* owner = nullptr) : owner_(owner) {}
    bool choose(DXF_Blocks& reader, const std::string& dxfFile, const std::vector<std::string>& names,
                std::vector<bool>& ticked) override;

private:
    QWidget* owner_;
};
