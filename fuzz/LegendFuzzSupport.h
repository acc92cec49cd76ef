#pragma once
// What the legend fuzz targets share: a GUI application on the offscreen
// platform (the legends draw on a picture, which measures its texts with
// Qt's fonts), a small picture in world units, and the job and support
// folders of the fuzz root.
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "JobSettings.h"
#include "PictureBox.h"
#include "ProgramSettings.h"

namespace kvr::fuzz {

inline void ensureGuiApplication() {
    static std::unique_ptr<QGuiApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// Points JobFolder and ProgramFolder at "job" and "support" under the fuzz
// root's files folder (emptied by begin()).
inline void legendFolders() {
    std::filesystem::create_directories(root() / "files" / "job");
    std::filesystem::create_directories(root() / "files" / "support");
    kvr::JobFolder = (root() / "files" / "job").string();
    kvr::ProgramFolder = (root() / "files" / "support").string() + "/";
}

// A picture of 16 by 12 pixels showing X 0 to 40 and Y 0 to 30: the grid
// and cells are drawn, but texts come out under two pixels high and are left
// out, so that the fuzzer spends its time in the readers rather than in
// shaping texts.
inline kvr::plan::PictureBox& legendPicture() {
    static kvr::plan::PictureBox* pic = [] {
        auto* p = new kvr::plan::PictureBox(16, 12);
        p->Scale(0, 30, 40, 0);
        return p;
    }();
    return *pic;
}

}  // namespace kvr::fuzz

// The font library keeps its caches to the end of the process; they are not
// the legends' leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
