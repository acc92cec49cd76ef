#pragma once
// Which files describe the features of a model: the feature definitions file
// (symbol and line-style strokes, normally "FEATDATA.DAT"), the features file
// ("FEATURES.INI") and the older features list ("FEATURES.DAT").
#include <string>

namespace RenderEngine {

// Finds the three files for the model whose presentation file is named (may
// be empty): from the presentation file's section "Features", then the job's
// feature settings file, "QUORVEL.ini" and "kvr.ini", then the job's
// coordinate folder and the program folder. A job without any features file
// is given one (copied from the program folder, else the built-in default
// list). Outputs are full paths; one may name a missing file when none was
// found, so the caller tests them before reading. The only messages are
// "Cannot find a copy of the Feature Definitions file." and "Cannot find a
// copy of the Features file.". Nothing is written into a job folder while no
// job is open; the program folder's list is then used where it lies.
void FindFeatureFiles(const std::string& presentationFile, std::string& featureDefinitionsFile,
                      std::string& featuresFile, std::string& featuresListFile);

}  // namespace RenderEngine
