#pragma once
// The About box: the product logo, the program's version and the date it
// was built. OK (or Enter) closes it.
//
// Laid out in twips; when shown, the title takes the room its text needs in
// the font shown (the right column moving down under it when it wraps to
// more lines than designed), and the values start after the longer heading.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// The program's version: major, minor and revision.
struct ProgramVersion {
    int major = 1;
    int minor = 0;
    int revision = 1;
};
inline constexpr ProgramVersion KvrVersion{};

class KVR_About : public QDialog {
    Q_OBJECT
public:
    // `programFile` is the program's own file, whose date is the build date;
    // empty text means the running executable.
    explicit KVR_About(QWidget* parent = nullptr, std::string programFile = {});

    // "1.00 Build 1" for version 1.0.0.1.
    static std::string versionText(const ProgramVersion& v);

    QLabel* KVR_Logo_Box = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* About[5] = {};
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();

    QWidget* line1_ = nullptr;
};
