#pragma once
// Program colours (0x00BBGGRR) as Qt colours and back, and the colour
// chooser that the settings windows and editors open.
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace kvr::ui {

QColor toQColor(int32_t colour);
int32_t fromQColor(const QColor& colour);

// Opens the colour chooser at `initial`; the colour chosen, or nothing when
// the user cancels.
std::optional<int32_t> chooseProgramColour(int32_t initial, QWidget* owner, const QString& title = {});

}  // namespace kvr::ui
