#pragma once
// The form that picks one road-design string of the tables for export: the
// string kinds to list (G, M and coordinate strings), the list, the data to
// create and, for instrument exports, a job name, its form and a tolerance.
// Usage "ExportKVRString" sets it up for export into the design strings.
#include <QDialog>
#include <QString>
#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class RoadLine : public QDialog {
    Q_OBJECT
public:
    explicit RoadLine(QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* MOSSstringList;
    // Every string: label and dimension (never shown).
    std::vector<std::pair<QString, int>> fullStringList;
    QGroupBox* Frame2;
    std::array<QCheckBox*, 3> selectOpt{};
    QGroupBox* Frame1;
    std::array<QCheckBox*, 4> RoadLineOpt{};
    std::array<QRadioButton*, 2> roadOpt{};
    QFrame* GeodFrame;
    std::array<QRadioButton*, 2> GeodOpt{};
    QPushButton* GeodSettingsButton;
    QFrame* Line1;
    QLabel* jobNameLabel;
    QLineEdit* jOBnAMEbOX;
    std::array<QRadioButton*, 2> GSIopt{};
    QLabel* tolLabel;
    QLineEdit* tolBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    QString Usage() const { return usage_; }
    void setUsage(const QString& usage);
    // True when the form was left with OK.
    bool confirmed() const { return confirmed_; }
    // The string number (1-based) of the selected list entry; 0 for none.
    int selectedString() const;

    void selectOptClicked();
    void stringListClicked();
    void roadLineOptClicked(int index);
    void okClicked();
    void cancelClicked();

    // Puts OK and Cancel below the frame and fits the form's height to them.
    void moveButtonsBelow(QWidget* frame);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int selectedDimension() const;
    QString usage_;
    int savedOptionValue_ = 0;
    bool confirmed_ = false;
};

namespace ThreeDRend {
// Lets the user choose a string of the tables and converts it into a new
// design string; returns its slot, or -1 when nothing was converted (Cancel,
// no strings, or a failed conversion).
int exportMoss(QWidget* parent = nullptr);
}  // namespace ThreeDRend
