#pragma once
// A job folder and a support folder of the test's own for the legends, a
// picture in world units, and what a legend's table holds, cell by cell.
#include <QImage>
#include <map>
#include <string>
#include <utility>

#include "JobSettings.h"
#include "KVRLegend.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "TestSupport.h"

namespace kvr::legends::test {

// JobFolder and ProgramFolder point into fresh folders for the test's lifetime.
struct LegendFolders {
    kvr::test::TempDir job, support;
    LegendFolders() {
        kvr::JobFolder = job.str();
        kvr::ProgramFolder = support.str() + "/";
    }
    void jobFile(const std::string& name, const std::string& bytes) const { kvr::test::writeBytes(job / name, bytes); }
    void supportFile(const std::string& name, const std::string& bytes) const {
        kvr::test::writeBytes(support / name, bytes);
    }
};

// 400 by 300 pixels showing world X 0 to 40 and Y 0 to 30 (10 pixels a unit).
struct WorldPicture {
    kvr::plan::PictureBox pic{400, 300};
    WorldPicture() { pic.Scale(0, 30, 40, 0); }
    bool blank() {
        const QImage img = pic.image();
        return kvr::plan::test::countColour(img, 0xFFFFFF) == img.width() * img.height();
    }
};

// The texts of a table by (row, column); a later text of a cell replaces the earlier.
inline std::map<std::pair<int, int>, std::string> cellTexts(const KVRTable& t) {
    std::map<std::pair<int, int>, std::string> out;
    for (const auto& c : t.cellTexts()) out[{c.row, c.column}] = c.text;
    return out;
}

// The text of one cell, or "<none>".
inline std::string textAt(const KVRTable& t, int row, int column) {
    const auto texts = cellTexts(t);
    const auto it = texts.find({row, column});
    return it == texts.end() ? "<none>" : it->second;
}

// The texts of a row, columns 1 to the table's column count, joined by "|"
// ("<none>" for a cell without text).
inline std::string rowTexts(const KVRTable& t, int row) {
    const auto texts = cellTexts(t);
    std::string out;
    for (int c = 1; c <= t.columnCount(); ++c) {
        if (c > 1) out += "|";
        const auto it = texts.find({row, c});
        out += it == texts.end() ? "<none>" : it->second;
    }
    return out;
}

}  // namespace kvr::legends::test
