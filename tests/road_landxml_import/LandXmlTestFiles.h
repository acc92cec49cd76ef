#pragma once
// Small LandXML documents written to a test's own folder and loaded.
#include <string>

#include "KVR_LandXML.h"
#include "TestSupport.h"

namespace kvr::test {

// A LandXML 1.2 document around the given content of its root element.
inline std::string landXml(const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n" +
           content + "</LandXML>\n";
}

// Writes the text to a file of the test's folder and loads it.
struct LoadedLandXml {
    TempDir dir;
    std::string file;
    KVR_LandXML reader;
    explicit LoadedLandXml(const std::string& text, const std::string& name = "t.xml") {
        file = (dir / name).string();
        writeBytes(file, text);
        reader.setFileName(file);
    }
};

// The arrays a caller of the point-set reader passes.
struct CgPointSet {
    kvr::PagedArray<DirectXHelper::ModelPointRecord> points;
    kvr::PagedArray<std::string> names, codes;
    kvr::PagedArray<double> xs, ys, zs;
    DirectXHelper::PointNoteTable notes;
    int32_t count = 0, noteCount = 0;
    int16_t notesPerPoint = 0;
    bool read(KVR_LandXML& reader) {
        return reader.readCgPoints(points, names, xs, ys, zs, count, codes, notesPerPoint, notes, noteCount);
    }
};

}  // namespace kvr::test
