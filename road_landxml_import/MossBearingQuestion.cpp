/*
 * Asks the bearing-format question as a choice among the options, passing the highest option index
 * and the preset.
 */
#include "LIB_WND.h"
#include "MossFileReader.h"

namespace ThreeDRend {

int askBearingFormatWithDialog(const std::string& title, const std::string& message,
                               const std::vector<std::string>& options, int preset) {
    return LIB_WND::chooseOption(title, message, int16_t(options.size() - 1), options, int16_t(preset), 0);
}

}  // namespace ThreeDRend
