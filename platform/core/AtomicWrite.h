#pragma once
// Replacing a file so that a failed write never destroys the old one: the
// bytes go to a temporary file in the same folder, which is then renamed over
// the old file. An existing file keeps its permissions; a symbolic link keeps
// pointing at the replaced file.
#include <filesystem>
#include <string_view>

namespace kvr::io {

// Writes `bytes` as the whole content of `file`. Returns 0, or the errno of
// the step that failed (the old file is then as it was).
int replaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// The whole content of `file`. Returns 0, or the errno of the failure.
int readWholeFile(const std::filesystem::path& file, std::string& bytes);

}  // namespace kvr::io
