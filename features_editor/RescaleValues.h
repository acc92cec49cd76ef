#pragma once
// The check behind the Rescale dialog's OK: the minimum and maximum texts a
// symbol definition's strokes are to be rescaled into.
#include <string>

namespace features_editor {

struct RescaleCheck {
    bool accepted = false;
    // The message to show when refused (empty when accepted).
    std::string message;
    // The box that gets the focus back: 0 the minimum, 1 the maximum; -1 when accepted.
    int focusBox = -1;
    // The texts the boxes hold afterwards: exchanged when the maximum was below the minimum.
    std::string minText;
    std::string maxText;
};

// Both boxes must hold a number; equal values are refused; a maximum below
// the minimum exchanges the two texts. Numbers read with a full stop.
RescaleCheck checkRescaleValues(const std::string& minText, const std::string& maxText);

}  // namespace features_editor
