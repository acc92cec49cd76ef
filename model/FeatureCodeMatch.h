#pragma once
// Matching feature codes against the codes of the feature definitions.
#include <string>
#include <string_view>

namespace FeatureCodeMatch {

// A pattern match: "?" one character, "*" any run of characters, "#" one
// digit, "[abc]" / "[a-c]" one of the listed characters and "[!abc]" one
// that is not; every other character stands for itself (case-sensitive).
// An unclosed "[" never matches.
bool likeMatch(std::string_view text, std::string_view pattern);

// The text cut at its first NUL, trimmed of blanks and in lower case.
std::string norm(std::string_view text);

}  // namespace FeatureCodeMatch
