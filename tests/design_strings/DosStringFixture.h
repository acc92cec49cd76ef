#pragma once
// A job folder with hand-made DOS string files, and the readers' results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JobSettings.h"
#include "ProgramSettings.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace dos_test {

// Two elements, two profiles, cross-falls with an edge string, offsets with
// "none" on both sides at 0, and no right profile.
inline const std::string Stg =
    "2\n"
    "0,0,1000,2000,0,0,0\n"
    "100, 100 ,1000,2100,0,0,0\n"
    "2\n"
    "0,10,0\n"
    "100 12 1000\n"
    "2\n"
    "0,2.5,\"\",-2.5,\"\",0\n"
    "100,2.5,\"\",-2.5,KERB,7\n"
    "3\n"
    "0,-1,3.5,-1,3.5\n"
    "50,0.5,4,0.5,4.5\n"
    "100,0.5,4,0.5,4.5\n";
inline const std::string RightProfile = "2\n0,9.5,0\n100,11.5,0\n";
inline const std::string Vrg =
    "2\n"
    "0,1,0.15,0.1,2,0,\"\"\n"
    "100,2,0.15,0.1,0,1.5,\"\"\n"
    "2\n"
    "0,1,0.1,0.1,0,0,DITCH\n"
    "100,1,0.1,0.1,0,0,DITCH\n";
// One skipped body line, two widening rows, a left verge resoil row and two
// centre-verge rows.
inline const std::string Con =
    "1,0,0\n"
    "0,0,0\n"
    "0,0,2\n"
    "0,0\n"
    "1,2,0\n"
    "a line of block 1, 5, 6\n"
    "0,0.5,0.25,0.25,0.5\n"
    "100 0.5 0.25 0.25 0.5\n"
    "50,0.1\n"
    "10,0.3\n"
    "50,0.5\n";

class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::JobFolder = job.str();
        kvr::ContractName = "site";
    }
    void write(const std::string& name, const std::string& ext, const std::string& text) {
        const auto dir = job.path() / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (name + ext), std::ios::binary) << text;
    }
    void writeString(const std::string& name, bool withCon = true) {
        write(name, ".STG", Stg);
        write(name, ".VRG", Vrg);
        if (withCon) write(name, ".CON", Con);
    }
    static DesignStrings::DesignStringTable& t() { return DesignStrings::table(); }
    kvr::test::TempDir job;
};

}  // namespace dos_test
