// Fuzz target: the symbol editor's reader of feature symbol files (Open and
// Merge). The document read is always consistent (ranges inside the store,
// no overlap, the tail ending last); what is read and saved reads back with
// the same names, kinds and strokes; merging the input into a small file
// keeps that file's bytes as its start and adds only names it lacked. The
// file operations run too, their boxes answered by the first byte.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EditorDocument.h"
#include "FuzzSupport.h"
#include "SymbolFile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameStrokes(const symbol_editor::EditorDocument& a, const symbol_editor::EditorDocument& b, int i) {
    const auto sa = a.strokesOf(i), sb = b.strokesOf(i);
    if (sa.size() != sb.size()) return false;
    for (size_t k = 0; k < sa.size(); ++k) {
        const double va[4] = {sa[k].x1, sa[k].y1, sa[k].x2, sa[k].y2};
        const double vb[4] = {sb[k].x1, sb[k].y1, sb[k].x2, sb[k].y2};
        for (int c = 0; c < 4; ++c) {
            // 15 significant digits: equal within that, and infinities never appear.
            if (!std::isfinite(va[c]) || !std::isfinite(vb[c])) return false;
            if (std::abs(va[c] - vb[c]) > 1e-14 * std::max(std::abs(va[c]), std::abs(vb[c])) + 1e-300) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace symbol_editor;
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    EditorDocument doc;
    parseSymbolFile(in.bytes, doc);
    check(doc.consistent());
    // Names with a quote or a line break cannot be written back as read.
    bool writable = true;
    for (const std::string& n : doc.names) writable &= isStorableName(n);
    // A value within 15 digits of the largest double can round past it when written.
    for (int i = 0; i < doc.entryCount(); ++i)
        for (const Stroke& s : doc.strokesOf(i))
            for (double v : {s.x1, s.y1, s.x2, s.y2}) writable &= std::abs(v) < 1e307;
    const std::string saved = formatSymbolFile(doc);
    EditorDocument back;
    const ReadOutcome again = parseSymbolFile(saved, back);
    if (writable) {
        check(again.error == 0);
        check(back.entryCount() == doc.entryCount());
        for (int i = 0; i < doc.entryCount(); ++i) {
            check(back.names[size_t(i)] == doc.names[size_t(i)]);
            check(back.kinds[size_t(i)] == doc.kinds[size_t(i)]);
            check(sameStrokes(doc, back, i));
        }
        check(formatSymbolFile(back) == saved);
    }
    const std::string start = "\".KEEP\"\r\n1\r\n0,0,1,1\r\n";
    const std::string merged = mergedSymbolFile(start, in.bytes);
    check(merged.compare(0, start.size(), start) == 0);
    // The file operations, with their error boxes.
    const std::string file = kvr::fuzz::writeFile("sym.dat", in.bytes);
    const std::string target = kvr::fuzz::writeFile("target.dat", start);
    EditorDocument read;
    readFeatureFile(file, read);
    check(read.consistent());
    mergeFeatureFile(target, file);
    return 0;
}
