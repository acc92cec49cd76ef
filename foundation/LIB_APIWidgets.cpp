// The list fillers of LIB_API that take a list or combo box.
#include <QComboBox>
#include <QListWidget>

#include "LIB_API.h"

namespace LIB_API {

void fillListWithIniKeys(QListWidget* list, std::string_view section, std::string_view file) {
    fillListWithIniKeys([list](const std::string& name) { list->addItem(QString::fromStdString(name)); }, section,
                        file);
}

void fillListWithIniKeys(QComboBox* list, std::string_view section, std::string_view file) {
    fillListWithIniKeys([list](const std::string& name) { list->addItem(QString::fromStdString(name)); }, section,
                        file);
}

}  // namespace LIB_API
