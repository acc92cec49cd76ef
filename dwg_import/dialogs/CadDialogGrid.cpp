/*
 * Converts colours between the program's 0x00BBGGRR integers and the grid's QColor, sets up a
 * grid's heading row and column widths, and loads the program's custom pictures by name into a
 * cache that lasts for the whole run.
 */
#include "CadDialogGrid.h"

#include <map>

#include "RtError.h"
#include "RtText.h"
#include "lib_GraphicLoad.h"

namespace dwg_import {

// A negative value, such as the layer colour -1, is shown as white; otherwise the low byte is red,
// the next is green and the third is blue, so 0x0000FF gives red 255, green 0, blue 0.
QColor gridColour(int32_t colour) {
    if (colour < 0) colour = White;
    const auto u = static_cast<uint32_t>(colour);
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

// This is the inverse of gridColour: an invalid QColor becomes White, and any alpha is dropped.
int32_t programColour(const QColor& colour) {
    if (!colour.isValid()) return White;
    return static_cast<int32_t>(static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
                                (static_cast<uint32_t>(colour.blue()) << 16));
}

void setUpColumns(CadDialogGrid& grid, std::span<const GridColumn> columns) {
    const int count = static_cast<int>(columns.size());
    // One data row is left under the headings, which sit in row 0, and column c takes entry c-1 of
    // `columns`.
    grid.setMaxRows(1);
    grid.setMaxCols(count);
    for (int c = 1; c <= count; ++c) {
        grid.setColWidth(c, columns[c - 1].width);
        grid.setText(c, 0, QString::fromLatin1(columns[c - 1].heading));
    }
}

QImage customPicture(const std::string& name) {
    // The bytes do not change while the program runs: each picture is made once.
    static std::map<std::string, QImage> made;
    // The name is upper-cased before use, so "bulbon" and "BULBON" share one cache entry and one
    // resource lookup.
    const std::string key = kvr::rt::UCase(name);
    if (const auto it = made.find(key); it != made.end()) return it->second;
    const std::optional<std::string> bytes = lib_GraphicLoad::resourceData(key, "CUSTOM");
    std::optional<QImage> picture;
    if (bytes) picture = lib_GraphicLoad::pictureFromBytes(*bytes, key + ".png");
    // A picture missing from the resources, or bytes that do not decode, raise FileNotFound, and
    // nothing is cached, so the next call tries again.
    if (!picture) kvr::rt::raise(kvr::rt::FileNotFound, "Resource not found: " + name);
    made.emplace(key, *picture);
    return *picture;
}

}  // namespace dwg_import
