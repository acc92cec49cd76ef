#pragma once
// "Default Feature Styles": colour, line thickness and layer of the three
// shapes drawn without a definition (REC, SQR and C). The caller adds its
// layer names to LayerList, fills the rows, shows the dialog modally and,
// when DialogOK is true, reads the rows back. Cells are edited in place: the
// colour through the colour chooser, the thickness in EditBox and the layer
// in LayerList, each checked before it lands in its cell.
#include <QDialog>
#include <cstdint>
#include <string>

#include "DefaultShapes.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class DefFeaturesDlg : public QDialog {
    Q_OBJECT
public:
    explicit DefFeaturesDlg(QWidget* parent = nullptr);

    // Rows 1 to 3 are REC, SQR and C; columns 1 colour, 2 thickness, 3 layer.
    void setRow(int row, int32_t colour, const std::string& thickness, const std::string& layer);
    int32_t colour(int row) const;
    std::string thicknessText(int row) const;
    std::string layerText(int row) const;

    // All three rows at once.
    void setRows(const features_editor::ShapeRows& rows);
    features_editor::ShapeRows rows() const;

    QTableWidget* FeaturesGrid;
    QLineEdit* EditBox;
    QComboBox* LayerList;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Opens the editor of a cell (row 1 to 3, column 1 to 3) as a typed key
    // or a double click does; a colour cell opens the colour chooser.
    void startEdit(int row, int column);
    // Ends an open cell editor: true when its text was accepted (or none was
    // open); false when a check refused it and the editor stays open.
    bool endEdit();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool layerAccepted();
    void cancelEdit();
    int editRow_ = -1;
    bool ending_ = false;
};
