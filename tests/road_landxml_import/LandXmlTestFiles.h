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

}  // namespace kvr::test
