// The box filler of Ini2Registry that takes a list or combo box.
#include <QComboBox>
#include <QListWidget>

#include "Ini2Registry.h"

void Ini2Registry::privateProfileBox(QListWidget* BoxName, std::string_view SectionName, std::string_view profileFile) {
    privateProfileBox([BoxName](const std::string& name) { BoxName->addItem(QString::fromStdString(name)); },
                      SectionName, profileFile);
}

void Ini2Registry::privateProfileBox(QComboBox* BoxName, std::string_view SectionName, std::string_view profileFile) {
    privateProfileBox([BoxName](const std::string& name) { BoxName->addItem(QString::fromStdString(name)); },
                      SectionName, profileFile);
}
