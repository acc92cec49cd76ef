#pragma once
// A file list for the dialog's logic without a window: it lists the shown
// folder from the disk (through the dialog's folder listing) or holds items
// a test gives it, and counts its begin- and end-update calls.
#include <string>
#include <vector>

#include "FileView.h"
#include "FolderItems.h"

namespace kvr::test {

class FakeFileView : public kvr::FileView {
public:
    std::string folder;
    std::string pattern = "*.*";
    std::vector<kvr::FileViewItem> items;
    bool fixedItems = false;  // items set by the test: navigation keeps them
    int selected = 0;         // 1-based, 0 none
    int mode = Details;
    int widths[4] = {0, 0, 0, 0};
    int begins = 0, ends = 0;

    std::string Path() const override { return folder; }
    void setPath(const std::string& f) override {
        folder = kvr::file_dialogs::normalFolder(f);
        relist();
    }
    std::string DisplayName() const override {
        if (folder == kvr::MyComputerFolder) return "My Computer";
        if (folder == kvr::DesktopFolder) return "Desktop";
        return folder.substr(folder.rfind('/') + 1);
    }
    std::string Pattern() const override { return pattern; }
    void setPattern(const std::string& p) override {
        pattern = p;
        relist();
    }
    int ItemCount() const override { return static_cast<int>(items.size()); }
    std::optional<kvr::FileViewItem> Item(int i) const override {
        if (i < 1 || i > ItemCount()) return std::nullopt;
        return items[size_t(i - 1)];
    }
    std::optional<kvr::FileViewItem> SelectedItem() const override { return Item(selected); }
    int ViewMode() const override { return mode; }
    void setViewMode(int m) override { mode = m; }
    int ColumnWidth(int c) const override { return c >= 0 && c < 4 ? widths[c] : 0; }
    void setColumnWidth(int w, int c) override {
        if (c >= 0 && c < 4) widths[c] = w;
    }
    void BeginUpdate() override { ++begins; }
    void EndUpdate(bool) override { ++ends; }

    // Items shown under names of the test's choosing (hidden extensions).
    void show(std::vector<kvr::FileViewItem> given) {
        items = std::move(given);
        fixedItems = true;
    }

private:
    void relist() {
        if (fixedItems) return;
        if (folder == kvr::MyComputerFolder) items = kvr::file_dialogs::listVolumes();
        else items = kvr::file_dialogs::listFolder(folder, pattern);
    }
};

}  // namespace kvr::test
