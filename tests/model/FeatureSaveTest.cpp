// Saving the feature definitions: only into the features file the model's
// definitions were read from, only inside the job or support folders, and
// with each code written with its own wildcard suffix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FeatureDefs.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "ModelFeatureItems.h"
#include "ModelGlobals.h"
#include "ModelTestSupport.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"

using namespace modeltest;
namespace fs = std::filesystem;

namespace {

// Reads the whole file into a string; a file that cannot be opened yields an empty string.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ModelTest, FeatureFileIsSavedOnlyIntoItsOwnFileInsideTheJobOrSupportFolders) {
    kvr::test::TempDir job, elsewhere;
    kvr::JobFolder = job.str();
    const struct {
        const char* name;
        fs::path file;
        bool sameSource;
        bool written;
    } cases[] = {
        {"the job's file", job / "FEATURES.INI", true, true},
        {"the support folder's file", support / "FEATURES.INI", true, true},
        {"definitions read from another job since", job / "FEATURES.INI", false, false},
        {"a file outside both folders", elsewhere / "FEATURES.INI", true, false},
        {"a path climbing out of the job", job / ".." / fs::path(elsewhere.str()).filename() / "FEATURES.INI", true,
         false},
    };
    // Each case resets the line tables, because a save could rewrite the codes held in them.
    for (const auto& c : cases) {
        FeatFile::LineFeatureDefs.assign(3, {});
        FeatFile::LineFeatureDefs[1].Code = "MH", FeatFile::LineFeatureDefs[1].QueryCount = 2;
        FeatFile::LineFeatureDefs[2].Code = "KB", FeatFile::LineFeatureDefs[2].HashCount = 1;
        FeatFile::LineFeatureDefCount = 2;
        FeatFile::PointFeatureDefCount = 0;
        fs::create_directories(c.file.parent_path());
        { std::ofstream(c.file) << "old\n"; }
        KVRModel model;
        model.featuresFile = c.file.string();
        model.featureLayers = {"", "Kerbs"};
        FeatFile::FeatureAnnotationTexts.assign(2, "");
        // When the source differs from featuresFile, the definitions count as read from another
        // file and the save must be refused.
        ModelFeatureItems::definitionsSource() = c.sameSource ? c.file.string() : (elsewhere / "OTHER.INI").string();
        // When a message was shown, the last one is added to the failure output.
        EXPECT_EQ(model.SaveFeatureFile(), c.written) << c.name << (kvr::test::ui().shown().empty() ? "" : kvr::test::ui().shown().back().text);
        const std::string text = read(c.file);
        if (c.written) {
            EXPECT_NE(text.find("MH??"), std::string::npos) << c.name << "\n" << text;
            EXPECT_NE(text.find("KB#"), std::string::npos) << c.name;
            EXPECT_EQ(FeatFile::LineFeatureDefs[1].Code.value(), "MH") << "the tables keep the bare code";
        } else {
            EXPECT_EQ(text, "old\n") << c.name;
        }
    }
}

// TabChar starts empty and is set to a tab by ModelFeatureItems::build, even with an empty model
// and a null third argument.
TEST_F(ModelTest, LoadingAModelsFeaturesSetsTheTabCharacter) {
    EXPECT_EQ(kvr::TabChar, "") << "empty until a model's features are loaded";
    KVRModel model;
    kvr::PagedArray<std::string> labels;
    ModelFeatureItems::build(model, labels, nullptr);
    EXPECT_EQ(kvr::TabChar, "\t");
}
