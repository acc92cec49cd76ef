#pragma once
// The information window of a point-to-point measurement: the label and
// coordinates of the two points, the horizontal and slope distances and the
// bearing. The caller fills the value fields and shows it modally; OK hides
// it, and it stays loaded between measurements.
//
// Laid out in twips as designed; when shown, each value field moves right
// of its caption's text if the font needs it, and the frames and the window
// widen to hold the widest value.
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
    // Their captions: "Label:", "East:", "North:", "Level:" per point, then
    // "Hz Distance", "Slope Distance:" and "Bearing:".
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 2> Label3{};
    std::array<QLabel*, 2> Label4{};
    std::array<QLabel*, 2> Label5{};
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QPushButton* OKButton;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A value field, its caption and the value's designed left (twips).
    struct Line {
        QLabel* caption;
        QLabel* value;
        double designLeft;
    };
    void layOut();

    std::array<Line, 11> lines_{};
};
