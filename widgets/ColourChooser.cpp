/*
 * Converts between program colours (red in the low byte) and QColor, and opens QColorDialog with
 * them.
 */
#include "ColourChooser.h"

#include <QColorDialog>

namespace kvr::ui {

QColor toQColor(int32_t colour) {
    const auto u = static_cast<uint32_t>(colour);
    // The top byte is ignored: 0x12FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

int32_t fromQColor(const QColor& colour) {
    return static_cast<int32_t>(static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
                                (static_cast<uint32_t>(colour.blue()) << 16));
}

std::optional<int32_t> chooseProgramColour(int32_t initial, QWidget* owner, const QString& title) {
    const QColor chosen = QColorDialog::getColor(toQColor(initial), owner, title);
    // QColorDialog returns an invalid colour on cancel.
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

}  // namespace kvr::ui
