#pragma once
// The column-order question of the delimited point import: which fields
// hold the easting, northing and level, and the field separator. OK and
// Cancel only hide the window; the caller reads the answers and closes it.
// Return presses OK (the default button); Escape does not close it.
#include <QDialog>

#include "DirectXModImport.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

class OrdersDlg : public QDialog, public DirectXMod::ColumnOrderQuestion {
    Q_OBJECT
public:
    explicit OrdersDlg(QWidget* parent = nullptr);

    // True after OK, false after Cancel.
    bool OK() const override { return ok_; }
    // Each box's number, rounded half to even (0 when it holds none).
    int16_t eastCol() const override;
    int16_t northCol() const override;
    int16_t levelCol() const override;
    // ",", " " or a tab, by the separator chosen.
    std::string DelimChar() const override;
    void showModal() override { exec(); }

    QLabel* columnLabel[3] = {};  // Label1 to Label3
    QLineEdit* colBox[3] = {};
    QRadioButton* delimopt[3] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}

private:
    int16_t column(int box) const;
    void checkBox(QLineEdit* box);
    bool ok_ = false;
    QString remembered_;
    QLineEdit* editing_ = nullptr;  // the box that has the focus
};
