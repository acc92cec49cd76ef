#pragma once
// "Text Styles": edits the four report text styles (Title, Heading, Report,
// Caption; indices 0 to 3 of the print fonts) on working copies; OK (or Yes
// to the save question when closing after a change) stores them and sets
// DialogOK, anything else leaves the styles and DialogOK false. The font
// chooser is the dialog's own.
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvr::printing {

class FontsDlg : public QDialog {
    Q_OBJECT
public:
    explicit FontsDlg(QWidget* parent = nullptr);

    struct Style {
        std::string name;
        float size = 0;
        bool bold = false;
        bool italic = false;
    };
    // The font chooser: takes a style, gives back the chosen one (the given
    // one when the user cancels). Tests replace it.
    using Chooser = std::function<Style(const Style&, QWidget*)>;
    static void setChooser(Chooser chooser);

    // "Courier New (10 pt)" and a line break, then "Bold" and "Italic" lines.
    static QString FontDescription(const Style& style);

    const Style& working(int index) const { return working_[static_cast<size_t>(index)]; }
    bool changed() const { return changed_; }

    QLabel* Label1;
    QListWidget* StylesList;
    QGroupBox* StyleFrame;
    QLabel* PurposeLabel;
    QLabel* FontLabel;
    QPushButton* ChangeButton;
    QLabel* Label2;
    QLineEdit* SampleText;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    void StylesList_Click();
    void ChangeButton_Click();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::array<Style, 4> working_;
    std::array<QString, 4> purposes_;
    bool changed_ = false;
    bool closing_ = false;
};

}  // namespace kvr::printing
