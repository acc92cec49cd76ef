#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <cstdlib>

#include "Ini2Registry.h"
#include "LIB_API.h"
#include "TestSupport.h"

using kvr::test::TempDir;

namespace {

QStringList itemsOf(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
    return items;
}

QStringList itemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

}  // namespace

TEST(IniListBoxes, SectionKeysFillListAndComboBoxes) {
    TempDir tmp;
    const std::string ini = (tmp / "quorvel.ini").string();
    kvr::test::writeBytes(ini, "[Dimension Styles]\r\nDefault=1\r\nCaf\xE9=2\r\n");
    QListWidget list;
    list.addItem("first");
    LIB_API::fillListWithIniKeys(&list, "dimension styles", ini);
    EXPECT_EQ(itemsOf(list), (QStringList{"first", "Default", QString::fromUtf8("Caf\xC3\xA9")}));
    QComboBox box;
    LIB_API::fillListWithIniKeys(&box, "Dimension Styles", ini);
    LIB_API::fillListWithIniKeys(&box, "Missing", ini);
    EXPECT_EQ(itemsOf(box), (QStringList{"Default", QString::fromUtf8("Caf\xC3\xA9")}));
}

TEST(IniListBoxes, ProfileValueNamesFillListAndComboBoxes) {
    TempDir config;
    const std::string old = std::getenv("KVR_CONFIG_DIR");
    setenv("KVR_CONFIG_DIR", config.str().c_str(), 1);
    {
        Ini2Registry store;
        store.Write2Registriy("File Open Dialog", "Custom 1", "/data/a", "kvr");
        store.Write2Registriy("File Open Dialog", " ", "blank", "kvr");
        store.Write2Registriy("File Open Dialog", "Custom 2", "/data/b", "kvr");
        QListWidget list;
        store.privateProfileBox(&list, "File Open Dialog", "kvr");
        EXPECT_EQ(itemsOf(list), (QStringList{"Custom 1", "Custom 2"}));
        QComboBox box;
        box.addItem("kept");
        store.privateProfileBox(&box, "File Open Dialog", "kvr");
        EXPECT_EQ(itemsOf(box), (QStringList{"kept", "Custom 1", "Custom 2"}));
    }
    setenv("KVR_CONFIG_DIR", old.c_str(), 1);
}
