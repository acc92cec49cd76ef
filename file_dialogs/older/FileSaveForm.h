#pragma once
// The older save form "File Save": a name typed or chosen in the current
// folder, checked with FILEOPS::validateFileName, with the extension of the
// file type's pattern added when the name has none. A double click on a file,
// or a complete name entered, accepts. No window of the program opens it;
// other code may.
#include "OlderFileForm.h"

namespace OlderForms {

class FileSaveForm : public OlderFileForm {
    Q_OBJECT
public:
    explicit FileSaveForm(QWidget* parent = nullptr);
    QPushButton* btnBrowse;
    void btnBrowse_Click();

protected:
    // For the forms built on this one, without the browse button.
    FileSaveForm(QWidget* parent, bool withBrowse);
    void layOut(bool withBrowse);
};

}  // namespace OlderForms
