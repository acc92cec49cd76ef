#pragma once
// How the reader asks which aspects of a DOS string to convert: a list of
// entries, all selected at the start, of which the user keeps any number.
// The program installs its multi-select dialog at start-up; until then (and
// after a reset) the question is answered as by a user who cancels.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace NEWSTRNG {

// Shows caption, prompt and entries; the entries kept selected, or nothing
// when the user cancelled.
using AspectChooser = std::function<std::optional<std::vector<bool>>(
    const std::string& caption, const std::string& prompt, const std::vector<std::string>& entries)>;

void setAspectChooser(AspectChooser chooser);
std::optional<std::vector<bool>> chooseAspects(const std::string& caption, const std::string& prompt,
                                               const std::vector<std::string>& entries);

}  // namespace NEWSTRNG
