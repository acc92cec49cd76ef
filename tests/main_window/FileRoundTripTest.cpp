// Every writer of the program, fed what its reader read, writes the file
// back as it was: the sample job's file and the tests' own files of each
// format, read and saved without an edit, keep their bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BoreholeFiles.h"
#include "FEATIO2.h"
#include "FeatDataFile.h"
#include "FeatureSymbols.h"
#include "FeaturesFileReader.h"
#include "KVRStringSettings.h"
#include "LineCadFiles.h"
#include "MaterialsDatabase.h"
#include "PRESENT.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RegistryStore.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path samples() { return kvr::test::samplesFolder(); }

// The highest surface a presentation file lists textures for.
int32_t textureLines(const std::string& text) {
    // Counts the non-blank lines after the "[Surface Textures]" heading, up to the next line that
    // starts with '[' or the end of the text. n starts at -1, so four lines give 3. With no
    // heading the result is 0; a heading on the last line with no newline gives -1.
    size_t at = text.find("[Surface Textures]");
    if (at == std::string::npos) return 0;
    int32_t n = -1;
    for (at = text.find('\n', at); at != std::string::npos && at + 1 < text.size() && text[at + 1] != '['; at = text.find('\n', at + 1))
        if (text[at + 1] != '\r' && text[at + 1] != '\n') ++n;
    return n;
}

void presentation(const fs::path& file) {
    PRESENT::PresentationData d;
    ASSERT_TRUE(PRESENT::ReadPresentationFile(file.string(), d));
    PRESENT::SaveArguments args;
    // The save writes texture lines up to maxLayer, so it is taken from the file itself; otherwise
    // the rewritten section could differ in length.
    args.maxLayer = textureLines(kvr::test::readBytes(file));
    ASSERT_EQ(PRESENT::SavePresentationFile(file.string(), d, args), 0);
}

void features(const fs::path& file) {
    // The tables are built with 101 entries and the annotations with 11. The reader's result is
    // not checked, so only the save and the byte comparison decide the case.
    FeatFile::PointFeatureDefTable points(101);
    FeatFile::LineFeatureDefTable lines(101);
    int pointCount = 0, lineCount = 0, layerCount = 0;
    FeatFile::StandardSymbolSettings standard{};
    FeatFile::StandardSymbolLayers standardLayers{};
    std::vector<std::string> annotations(11);
    FeatFile::FeatureLayerList layers;
    FeatFile::ReadFeaturesFile(file.string(), points, pointCount, lines, lineCount, standard, standardLayers,
                               annotations, layers, layerCount);
    ASSERT_TRUE(FEATIO2::saveFeatureDefinitions(file.string(), points, pointCount, lines, lineCount, standard,
                                                standardLayers, annotations, layers));
}

void symbols(const fs::path& file) {
    FeatFile::FeatureSymbolTables t;
    FeatFile::ReadFeatDataFile(file.string(), t);
    // The reader puts its five built-in line styles first; they are not the file's.
    ASSERT_TRUE(features_editor::Save_FeatData(file.string(), t, 6));
}

void lineCad(const fs::path& file) {
    Lib_Autocad::CadStyleTable t;
    ASSERT_TRUE(Lib_Autocad::ReadLineCadFile(file.string(), t));
    // The save with `true` can leave a ".bak" copy beside the file; removing it is harmless when
    // none exists.
    ASSERT_TRUE(Lib_Autocad::SaveLineCadFile(file.string(), t, true));
    fs::remove(file.string() + ".bak");
}

void boreholeFiles(const fs::path& file) {
    boreholes::BoreholeTable t;
    std::vector<boreholes::MaterialItem> m;
    kvr::ui::KVR_Progometer progress;
    kvr::ui::StatusLine status;
    ASSERT_TRUE(boreholes::readBoreholeFiles(file.string(), t, m, progress, status));
    ASSERT_TRUE(boreholes::saveBoreholeFiles(file.string(), t, m, progress, &status));
}

// The materials database is the support folder's DUVODOVE.INI.
void materials(const fs::path& file) {
    // readMaterials takes no path, so the program folder is pointed at the temporary copy with a
    // trailing '/'. Categories are written back only when some were read.
    kvr::ProgramFolder = file.parent_path().string() + "/";
    const auto m = MaterialsDatabase::readMaterials();
    ASSERT_FALSE(m.empty());
    ASSERT_TRUE(MaterialsDatabase::writeMaterials(m));
    const auto c = MaterialsDatabase::readCategories();
    if (!c.empty()) ASSERT_TRUE(MaterialsDatabase::writeCategories(c));
}

// The settings files: every value written again through the settings writer.
void settings(const fs::path& file) {
    std::string names;
    // The names come back separated by '\0' and end with an empty name. The loop steps past each
    // '\0' and stops at the empty one. For "A\0B\0\0", s goes 0, 2, 4, and stops at index 4.
    kvr::ini::GetPrivateProfileSectionNames(names, 65536, file.string());
    for (size_t s = 0; s < names.size() && names[s]; s = names.find('\0', s) + 1) {
        const std::string section = names.substr(s, names.find('\0', s) - s);
        std::string keys;
        // A null key asks for the section's key names, in the same '\0'-separated form as the
        // section names.
        kvr::ini::GetPrivateProfileString(section, std::nullopt, "", keys, 65536, file.string());
        for (size_t k = 0; k < keys.size() && keys[k]; k = keys.find('\0', k) + 1) {
            const std::string key = keys.substr(k, keys.find('\0', k) - k);
            std::string value;
            kvr::ini::GetPrivateProfileString(section, key, "", value, 65536, file.string());
            // The value is cut at its first '\0', so the buffer's terminator is not written back
            // as part of the value.
            value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
            ASSERT_TRUE(kvr::ini::WritePrivateProfileString(section, key, value, file.string())) << section << key;
        }
    }
}

void stringSettings(const fs::path& file) {
    // Both sections of StringSettingsFile are read and saved in turn into the same file.
    for (const char* name : {"Default", "STREET"}) {
        KVRStringSettings s;
        s.Name = name;
        s.getSettings(file.string());
        ASSERT_TRUE(s.saveSettings(file.string()));
    }
}

// The registry store: every value set again to what it holds.
void registry(const fs::path& file) {
    using namespace kvr::reg;
    const uint32_t root = HKEY_CURRENT_USER;
    // The registry file is copied into the store file of HKEY_CURRENT_USER. The walk starts at the
    // root "" and sets each value again with its own type and bytes. The store is then copied back
    // over the file, so the byte comparison sees what the store wrote.
    fs::copy_file(file, storeFile(root), fs::copy_options::overwrite_existing);
    int written = 0;
    std::function<void(const std::string&)> walk = [&](const std::string& key) {
        std::vector<std::string> values, subkeys;
        ASSERT_EQ(enumValueNames(root, key, values), ERROR_SUCCESS) << key;
        for (const std::string& v : values) {
            Data d;
            ASSERT_EQ(queryValue(root, key, v, d), ERROR_SUCCESS);
            ASSERT_EQ(setValue(root, key, v, d.type, d.bytes), ERROR_SUCCESS);
            ++written;
        }
        ASSERT_EQ(enumSubkeyNames(root, key, subkeys), ERROR_SUCCESS);
        // Top-level keys keep their name alone; deeper ones are joined as "parent\child".
        for (const std::string& k : subkeys) walk(key.empty() ? k : key + "\\" + k);
    };
    walk("");
    // RegistryFile holds four values, two under each of its keys. A walk that missed a key or a
    // type would give a different count.
    EXPECT_EQ(written, 4);
    fs::copy_file(storeFile(root), file, fs::copy_options::overwrite_existing);
}

// CRLF line ends and two sections with different values, so a writer that changed line ends or
// mixed up the sections would fail the byte comparison.
const char* const StringSettingsFile =
    "[Default]\r\nlines=127\r\nchainage start=0\r\nchainage end=1000\r\nchainage interval=20\r\ndraw text=1\r\n"
    "draw name=0\r\nfont=Arial\r\ntext size=0.2\r\ntext offset=1.5\r\ndraw section=0\r\n"
    "draw edgemarks=1\r\noffset left=-7.3\r\noffset right=7.3\r\nedgemark size=0.5\r\ndraw tangents=1\r\n"
    "tangent size=1\r\ndraw origins=0\r\nkm m text=0\r\n"
    "[STREET]\r\nlines=3\r\nchainage start=12.5\r\nchainage end=240.125\r\nchainage interval=10\r\ndraw text=1\r\n"
    "draw name=1\r\nfont=DejaVu Sans\r\ntext size=0.35\r\ntext offset=2\r\ndraw section=1\r\n"
    "draw edgemarks=0\r\noffset left=-5\r\noffset right=5\r\nedgemark size=0.25\r\ndraw tangents=0\r\n"
    "tangent size=0.6\r\ndraw origins=1\r\nkm m text=1\r\n";

// Each style is a quoted name line, then its stroke count, then that many stroke lines: 3 for the
// first style, 1 for the second.
const char* const LineCadFile =
    "\"-KERB,Kerb line __ . __ . __\"\r\n3\r\n0,0,0.6,0\r\n0.8,0,0.81,0\r\n1.01,0,1.02,0\r\n"
    "\"-HEDGE,Hedge line -- -- --\"\r\n1\r\n0,0,0.3,0\r\n";

const char* const RegistryFile =
    "KVR3D REGISTRY 1\n[SOFTWARE\\VOR Ozizuzi]\n\"Support Path\"=\"/home/me/kvr\"\n\"Count\"=dword:0000000a\n"
    "[SOFTWARE\\VOR Ozizuzi\\KVR 3D]\n\"Raw\"=hex:01,02,ff\n\"Path\"=expand:\"%HOME%\\\\x\"\n";

// files are read from disk and ownFiles are written from memory; in both cases readAndSave reads
// and saves a temporary copy in place.
struct Writer {
    const char* name;
    // The files of its format: in samples/, in tests/fixtures/, or written here.
    std::vector<fs::path> files;
    std::vector<std::pair<std::string, std::string>> ownFiles;  // name, bytes
    std::function<void(const fs::path&)> readAndSave;
};

TEST(FileRoundTrip, EveryWriterWritesAnUneditedFileBackByteForByte) {
    const fs::path job = samples() / "job";
    const fs::path support = samples() / "support";
    const Writer writers[] = {
        {"presentation file", {job / "Coord" / "site.prs", kvr::test::fixture("presentation/rich.prs")}, {}, presentation},
        {"features file", {job / "Coord" / "FEATURES.INI", support / "FEATURES.INI"}, {}, features},
        {"symbol file", {support / "FEATDATA.DAT"}, {}, symbols},
        {"LineCad file", {}, {{"kvrline.dat", LineCadFile}}, lineCad},
        {"borehole files", {job / "Coord" / "site.bhf"}, {}, boreholeFiles},
        {"materials database", {support / "DUVODOVE.INI"}, {}, materials},
        {"settings files (kvr.ini, render.ini, job settings)", {support / "kvr.ini", support / "render.ini", job / "KVRSITE.ini"}, {}, settings},
        {"string graphics settings", {}, {{"strings.ini", StringSettingsFile}}, stringSettings},
        {"registry store", {}, {{"store.reg", RegistryFile}}, registry},
    };
    for (const Writer& w : writers) {
        std::vector<std::pair<std::string, std::string>> sources = w.ownFiles;
        // Files on disk are turned into name and bytes pairs, so each source goes through a
        // temporary copy and the samples are never written.
        for (const fs::path& f : w.files) sources.emplace_back(f.filename().string(), kvr::test::readBytes(f));
        for (const auto& [name, bytes] : sources) {
            SCOPED_TRACE(std::string(w.name) + ": " + name);
            // Each case gets a fresh config scope and folder. Any message shown fails it, and the
            // message log is reset so the next case starts empty.
            kvr::test::ConfigDirScope config;
            kvr::test::TempDir dir;
            const fs::path file = dir / name;
            kvr::test::writeBytes(file, bytes);
            // A borehole file comes with its triangle file when it has one.
            w.readAndSave(file);
            EXPECT_EQ(kvr::test::readBytes(file), bytes);
            EXPECT_TRUE(kvr::test::ui().shown().empty());
            kvr::test::ui().reset();
        }
    }
}

// The lines of `after` that differ from `before` at the same place; both
// must have the same number of lines.
std::vector<std::string> changedLines(const std::string& before, const std::string& after) {
    // Splits on '\n' only, so each line keeps its '\r'; the expected lines below end in "\r". A
    // final newline adds no empty line: "a\nb\n" gives {"a", "b"}.
    auto split = [](const std::string& t) {
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < t.size()) {
            const size_t end = t.find('\n', pos);
            out.push_back(t.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            pos = end == std::string::npos ? t.size() : end + 1;
        }
        return out;
    };
    const auto a = split(before), b = split(after);
    // A different line count is reported, but the lines they share are still compared.
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out.push_back(b[i]);
    return out;
}

// One edit of one entry: the file's diff shows that entry's lines and nothing else.
TEST(FileRoundTrip, OneEditChangesOnlyTheLinesOfTheEditedEntry) {
    const fs::path coord = samples() / "job" / "Coord";
    struct Edit {
        const char* what;
        std::string name, bytes;
        std::function<void(const fs::path&)> edit;
        std::vector<std::string> changed;
    };
    const Edit edits[] = {
        {"a surface colour", "site.prs", kvr::test::readBytes(coord / "site.prs"),
         [](const fs::path& file) {
             PRESENT::PresentationData d;
             ASSERT_TRUE(PRESENT::ReadPresentationFile(file.string(), d));
             // Surface 3's fill colour becomes 128, and maxLayer 3 is given directly; the expected
             // line carries 128 as its second field.
             d.surfaces[3].fillColour = 128;
             PRESENT::SaveArguments args;
             args.maxLayer = 3;
             ASSERT_EQ(PRESENT::SavePresentationFile(file.string(), d, args), 0);
         },
         {" 3,128,255,-1,0,Footway,0,-1\r"}},
        {"a borehole depth", "site.bhf", kvr::test::readBytes(coord / "site.bhf"),
         [](const fs::path& file) {
             boreholes::BoreholeTable t;
             std::vector<boreholes::MaterialItem> m;
             kvr::ui::KVR_Progometer progress;
             kvr::ui::StatusLine status;
             ASSERT_TRUE(boreholes::readBoreholeFiles(file.string(), t, m, progress, status));
             // The expected line shows the depth of 2.75 written with three decimals.
             t.row(2).layers.at(2).depth = 2.75;
             ASSERT_TRUE(boreholes::saveBoreholeFiles(file.string(), t, m, progress, &status));
         },
         {"3,0,2.750\r"}},
        {"a line style", "kvrline.dat", LineCadFile,
         [](const fs::path& file) {
             Lib_Autocad::CadStyleTable t;
             ASSERT_TRUE(Lib_Autocad::ReadLineCadFile(file.string(), t));
             // StyleFirstStroke[1] is the index of style 1's first stroke; setting its StrokeX2 to
             // 0.4 changes the third number of that stroke's line.
             t.StrokeX2[t.StyleFirstStroke[1]] = 0.4;
             ASSERT_TRUE(Lib_Autocad::SaveLineCadFile(file.string(), t, true));
         },
         {"0,0,0.4,0\r"}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        kvr::test::TempDir dir;
        const fs::path file = dir / e.name;
        kvr::test::writeBytes(file, e.bytes);
        e.edit(file);
        // Only the edited entry's lines may differ, in file order; an empty result would mean the
        // edit was not saved.
        EXPECT_EQ(changedLines(e.bytes, kvr::test::readBytes(file)), e.changed);
    }
}

}  // namespace
