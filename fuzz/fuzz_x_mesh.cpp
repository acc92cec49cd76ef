// Fuzz target: the text .x mesh reader. A file it reads gives a mesh whose
// indices, triangles and materials agree; any other file is refused with the
// reader's error, never worse. With bit 1 of the first byte the file is read
// from disk as a mesh file is.
#include <cstdint>
#include <string>

#include "D3DTypes.h"
#include "FuzzSupport.h"
#include "RtError.h"
#include "XFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    XFileMesh mesh;
    try {
        mesh = (in.mode & 2) ? XFileReader::read(kvr::fuzz::writeFile("mesh.x", in.bytes))
                             : XFileReader::parse(std::string(in.bytes));
    } catch (const kvr::rt::Error& e) {
        if (e.number() != D3DXERR_INVALIDDATA) __builtin_trap();
        return 0;
    }
    if (mesh.indices.empty() || mesh.indices.size() != mesh.attributes.size() * 3) __builtin_trap();
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) __builtin_trap();
    for (uint32_t a : mesh.attributes)
        if (a >= mesh.materials.size()) __builtin_trap();
    return 0;
}
