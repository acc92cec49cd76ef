#pragma once
// One case-insensitive lookup in a list of texts.
#include <string>
#include <vector>

namespace DirectXMod {

// Index of the first element equal to `text` when both are lower-cased, or −1.
// A list with no elements yet is given one empty element (and the answer is −1).
int IndexOfString(std::vector<std::string>& list, const std::string& text);

}  // namespace DirectXMod
