#pragma once
// Searches for files below a folder by a group of name patterns, and the
// folder in which the current job keeps its data.
//
// Group keys (compared exactly): "allkvr" the survey data files, "model" the
// model files, "kvr" the data files other than models, "gif" the pictures,
// "4backup" everything worth backing up, "kvrini" the main settings file;
// any other key K stands for the pattern "*." followed by K.
//
// A result is one text holding the full path of every file found, each path
// followed by one NUL character (empty when nothing is found): the start
// folder, the subfolders passed through as the file system spells them, each
// followed by "/", and the file name in lower case. Folders are read in name
// order; folders whose names begin with "." are never entered, and a link
// never leads a search out of its tree.
#include <functional>
#include <string>
#include <string_view>

namespace Lib_FileSearchAPI {

// The pattern list of a group key.
std::string patternsOfGroup(const std::string& groupKey);

// Searches the start folder (a trailing "/" added when missing) for the files
// whose names match the group's patterns (`matchWanted`) or match none of
// them (not `matchWanted`), descending into subfolders when `recurse` is set.
std::string Search_For_Files(const std::string& startFolder, const std::string& groupKey, bool recurse,
                             bool matchWanted);

// The same search, handing each path found (as it would stand in the result,
// without its NUL) to `found` in result order instead of collecting them;
// `found` returns true to end the search there. False when a step of the
// search failed (Search_For_Files would give an empty result), else true.
// A subfolder whose search failed is left out of Search_For_Files' result;
// here the paths it handed before failing stay handed.
bool Visit_Files(const std::string& startFolder, const std::string& groupKey, bool recurse, bool matchWanted,
                 const std::function<bool(std::string_view path)>& found);

// The result for one folder (ending in "/") and, when recursing, its
// subfolders, under the settings of the search in progress.
std::string SearchForFiles(const std::string& folder);

// The job data folder for a job folder: its "Def Geod" subfolder when the job
// settings name one and it exists, else the folder itself without a trailing
// separator. Empty text for an empty path.
std::string Return_StringPath(const std::string& path);

}  // namespace Lib_FileSearchAPI
