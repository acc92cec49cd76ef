#pragma once
// Asks the user, with the multi-select dialog, which entries of a list to
// keep: caption and prompt as given, every entry selected at the start.
#include <optional>
#include <string>
#include <vector>

namespace MultiselectChoice {

// The entries selected when the user pressed OK; nothing after Cancel.
std::optional<std::vector<bool>> choose(const std::string& caption, const std::string& prompt,
                                        const std::vector<std::string>& entries);

}  // namespace MultiselectChoice
