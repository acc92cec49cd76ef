#pragma once
// "Display Colours": five colour swatches with their labels; double-clicking
// a swatch opens the colour chooser at its colour. OK and Cancel hide the
// dialog; OKSettings tells which closed it.
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace symbol_editor {

class ColoursDisplayDlg : public QDialog {
    Q_OBJECT
public:
    explicit ColoursDisplayDlg(QWidget* parent = nullptr);
    bool OKSettings() const { return ok_; }
    uint32_t colour(int i) const { return colours_[size_t(i)]; }
    void setColour(int i, uint32_t c);
    // Sets the dialog up for the symbol editor: the first swatch hidden, the
    // other four moved up a row and captioned.
    void setUpForSymbolEditor();

    std::array<QLabel*, 5> DispPic{};
    std::array<QLabel*, 5> Labels{};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<uint32_t, 5> colours_{};
    bool ok_ = false;
};

}  // namespace symbol_editor
