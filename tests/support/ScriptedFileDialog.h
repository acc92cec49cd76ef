#pragma once
// A file dialog for tests that answers each show from a queue (empty text or
// an empty queue: Cancel), counts its shows and keeps what it was last asked
// with. Suites that link the foundation library use it through
// kvr::setFileOpenDialogMaker.
#include <deque>
#include <string>

#include "FileOpenDialog.h"

namespace kvr::test {

struct ScriptedFileDialog : kvr::FileOpenDialog {
    static inline std::deque<std::string> answers;
    static inline int shown = 0;
    static inline std::string lastFilter, lastFolder, lastCaption;
    // Clears the queue, the count and the last requests.
    static void reset() {
        answers.clear();
        shown = 0;
        lastFilter.clear();
        lastFolder.clear();
        lastCaption.clear();
    }

    std::string chosen;
    void setSet_Mode_As_Save_File(bool) override {}
    bool Set_Mode_As_Save_File() const override { return false; }
    void setFileTypes(const std::string& f) override { lastFilter = f; }
    void setFileName(const std::string&) override {}
    std::string FileName() const override { return chosen; }
    void setFilePath(const std::string& f) override { lastFolder = f; }
    std::string filePath() const override { return {}; }
    void setCaption(const std::string& c) override { lastCaption = c; }
    std::string Caption() const override { return {}; }
    void setBackgroundCheckVisible(bool) override {}
    void setTxtFileName(const std::string&) override {}
    void showModal() override {
        ++shown;
        chosen = answers.empty() ? "" : answers.front();
        if (!answers.empty()) answers.pop_front();
    }
    bool OK_Pressed() const override { return !chosen.empty(); }
};

}  // namespace kvr::test
