#pragma once
// What the file searches share: the wildcard rules of a folder listing and
// of the pattern-list matcher, and a listing of one folder
// that never leads out of the tree being searched.
//
// Wildcards ignore letter case: "*" stands for any run of characters, "?" for
// one character. "*.*" (and "*") match every name. A pattern that ends in a
// full stop ("*." or "*..") matches the names without a full stop that the
// pattern without its trailing full stops matches, so "*." lists the names
// that have no extension (folders among them).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::search {

// One wildcard pattern against one name.
bool matchesPattern(std::string_view pattern, std::string_view name);

// A pattern list as the shell's matcher reads it: patterns separated by ";",
// blanks after a ";" ignored; true when any pattern matches.
bool matchesPatternList(std::string_view list, std::string_view name);

// One entry of a folder.
struct Entry {
    std::string name;  // as the file system spells it
    bool folder = false;
    bool ascii = false;  // the name holds no character beyond ASCII
};

// The folder a name denotes (with "\" accepted and letter case ignored, as
// every name the program holds), made canonical; empty when it is no folder.
std::optional<std::filesystem::path> resolveFolder(std::string_view folder);

// The entries of `dir` in name order (letter case ignored first, then exact),
// without "." and "..". A symbolic link to a folder is left out (the folders
// of the tree are reached where they really are, and a link never leads the
// search out of the tree or round in a circle); a link to a file is listed
// only when the file lies inside `root`; a dangling link is left out. A
// folder that cannot be read gives no entries. `dir` and `root` are canonical.
std::vector<Entry> listEntries(const std::filesystem::path& dir, const std::filesystem::path& root);
// The same into `out`, whose storage is reused (a search over many folders
// keeps one list per depth instead of allocating and freeing one per folder).
void listEntries(const std::filesystem::path& dir, const std::filesystem::path& root, std::vector<Entry>& out);

// The folder text with "/" for every "\" and one trailing "/" added when it
// ends in neither.
std::string withTrailingSlash(std::string_view folder);

}  // namespace kvr::search
