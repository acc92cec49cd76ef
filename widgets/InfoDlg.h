#pragma once
// The information window of a point-to-point measurement: the label and
// coordinates of the two points, the horizontal and slope distances and the
// bearing. The caller fills the value fields and shows it modally; OK hides
// it, and it stays loaded between measurements.
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

class InfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit InfoDlg(QWidget* parent = nullptr);

    QGroupBox* Pt1Frame;
    QGroupBox* Frame2;
    QGroupBox* Frame1;
    // Value fields: index 0 point 1, index 1 point 2.
    std::array<QLabel*, 2> Label2{};
    std::array<QLabel*, 2> East{};
    std::array<QLabel*, 2> North{};
    std::array<QLabel*, 2> Level{};
    QLabel* HzDist;
    QLabel* SlopeDist;
    QLabel* Bearing;
    QPushButton* OKButton;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
