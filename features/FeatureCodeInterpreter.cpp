/*
 * Turns one surveyed point's code string into feature items. The string is cut into words, a word
 * holding "/<" absorbs the following words until a ">", and each word is split at "/" into its
 * code and parameters. The code is looked up in the context's index, a point or line item is
 * appended, and the parameters are read into a fresh state. A point word whose parameters ask for
 * a shape has its point item withdrawn and is redone as a line item. The item is then completed
 * from the state and the code's definition, which may add an annotation marker point or a second
 * line vertex.
 */
#include "FeatureCodeInterpreter.h"

#include <algorithm>
#include <cstdlib>

#include "DialogState.h"
#include "FeatureCodeParams.h"
#include "LIB_FILE.h"
#include "Lib_BrowseSearch.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"

namespace feature_Render {

namespace {

template <class T>
const T& definition(const std::vector<T>& table, int32_t index) {
    // A definition index outside its table raises SubscriptOutOfRange, which reaches the caller of
    // interpretFeatureCode.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return table[static_cast<size_t>(index)];
}

// Fields of a text split at one separator character: trimmed of blanks,
// empty ones dropped.
void splitAt(std::string_view text, char sep, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    // The loop runs while start is at most the size, so a field after the last separator is still
    // read; for example "A//B " with "/" gives "A" and "B ", trimmed to "B".
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view f = text.substr(start, end - start);
        while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
        while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
        if (!f.empty()) out.emplace_back(f);
        start = end + 1;
    }
}

// The first `n` characters of a text, padded with blanks to `n` characters.
std::string fixedText(const std::string& text, int n) {
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only lead bytes (not of the form 10xxxxxx) start a UTF-8 character, so the cut never
        // splits one.
        const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (lead && chars == n) break;
        if (lead) ++chars;
        out += text[i];
    }
    // Characters taken never exceed n, so the padding is never negative: "OAK" with n = 10 gets
    // seven blanks.
    out.append(static_cast<size_t>(n - chars), ' ');
    return out;
}

bool isDummyReference(const FeatFile::Fixed32& reference) {
    const std::string r = reference.value();
    return sameTextIgnoringCase(r, "DUMMY") || sameTextIgnoringCase(r, ".DUMMY");
}

// What a definition gives where the word's parameters left their reset
// values (the width differs between point and line definitions).
template <class Def>
void takeDefaults(FeatureCodeParams& s, const Def& d) {
    // Definition bits 1, 2 and 4 add annotation of X, Y and Z to whatever the word asked for; they
    // never clear an axis.
    if (d.DefAnnotation > 0) {
        s.annotateX = s.annotateX || (d.DefAnnotation & 1);
        s.annotateY = s.annotateY || (d.DefAnnotation & 2);
        s.annotateZ = s.annotateZ || (d.DefAnnotation & 4);
    }
    // A zero from the word means "not given", so only then does the definition's positive value
    // apply; a word's "/TS2.5" keeps 2.5 over a definition's 1.0.
    if (s.textSize == 0 && d.TextSize > 0) s.textSize = d.TextSize;
    if (s.textOffsetX == 0 && d.TextX != 0) s.textOffsetX = d.TextX;
    if (s.textOffsetY == 0 && d.TextY != 0) s.textOffsetY = d.TextY;
    if (s.size == 0 && d.SizeX > 0) s.size = d.SizeX;
    if (s.height == 0 && d.Height > 0) s.height = d.Height;
    // -1 is the "not given" value of decimal places here, and the definition's value is copied
    // even if it is itself negative.
    if (s.decimalPlaces == -1) s.decimalPlaces = d.DecimalPlaces;
    if (s.texture.empty()) s.texture = d.Texture;
}

// The annotation values of the word's state, written alike into a point
// item and into the annotation marker of a line vertex.
void writeAnnotation(PointFeatureItem& it, const FeatureCodeParams& s) {
    it.Width = static_cast<float>(s.width);
    it.Rotation = static_cast<float>(s.rotation);
    it.TextOffsetX = static_cast<float>(s.textOffsetX);
    it.TextOffsetY = static_cast<float>(s.textOffsetY);
    it.TextSize = static_cast<float>(s.textSize);
    it.TextRotation = static_cast<float>(s.textRotation);
    // The annotation text is held as exactly 10 characters, cut or padded with blanks.
    it.AnnotationText = fixedText(s.annotationText, 10);
    it.TextEqualsFlag = s.textEquals;
    it.DecimalPlaces = s.decimalPlaces;
    it.AnnotateX = s.annotateX;
    it.AnnotateY = s.annotateY;
    it.AnnotateZ = s.annotateZ;
    it.CarriedTextOffsetX = s.carriedTextOffsetX;
    it.CarriedTextOffsetY = s.carriedTextOffsetY;
    it.TextNCFlag = s.textNC;
}

void completePoint(PointFeatureItem& it, FeatureCodeParams& s, const FeatureCodeMatch& m, FeatureCodeContext& ctx) {
    int16_t textPosition = 0, annotationIndex = 0;
    // An index below 1 has no definition row, so a bare number in the word stands for the size
    // when no size was given.
    if (it.DefIndex < 1) {
        if (s.size == 0) s.size = s.bareNumber;
    } else {
        const FeatFile::PointFeatureDef& d = definition(ctx.points, it.DefIndex);
        takeDefaults(s, d);
        // For a point, the definition's second size is the default width.
        if (s.width == 0 && d.SizeY > 0) s.width = d.SizeY;
        textPosition = d.TextPosition;
        annotationIndex = d.AnnotationIndex;
    }
    // A decimal-places value still negative falls back to the zeros after the "." in the program's
    // number pattern.
    if (s.decimalPlaces < 0) s.decimalPlaces = ctx.defaultDecimalPlaces;
    it.TextPosition = textPosition;
    it.AnnotationIndex = annotationIndex;
    it.Size = static_cast<float>(s.size);
    it.Height = s.height;
    writeAnnotation(it, s);
    it.StringNo = m.stringNo;
    it.Suffix = m.suffix;
    it.StartFlag = s.start;
    it.Texture = s.texture;
}

void completeLine(int32_t lineNo, int32_t word, const std::string& writtenCode, FeatureCodeParams& s,
                  const FeatureCodeMatch& m, FeatureCodeContext& ctx, FeatureItemTables& items) {
    // lineNo is the item count right after the line was appended, so the tables are used 1-based;
    // DefIndex was set as the absolute value of the match or shape index.
    LineFeatureItem& v = items.LineFeatureItems[lineNo];
    const FeatFile::LineFeatureDef& d = definition(ctx.lines, v.DefIndex);
    // A definition that scales to the next vertex gives L+ a value of 1 unless the word gave its
    // own.
    if (s.lPlus == 0 && d.ScaleToNext) s.lPlus = 1;
    takeDefaults(s, d);
    if (s.width == 0 && d.SizeY != 0) s.width = d.SizeY;  // any non-zero width of a line
    const int16_t textPosition = d.TextPosition;
    if (s.decimalPlaces < 0) s.decimalPlaces = ctx.defaultDecimalPlaces;

    // The bare number becomes the vertex's link; a value too large for a long raises an error to
    // the caller.
    const int32_t link = kvr::rt::CLng(s.bareNumber);
    v.Size = static_cast<float>(s.size);
    v.Width = static_cast<float>(s.width);
    v.StartFlag = s.start;
    v.CloseFlag = s.close;
    v.EndFlag = s.end;
    v.Link = v.LinkOffset = link;
    v.LPlus = static_cast<float>(s.lPlus);
    v.StringNo = m.stringNo;
    v.Suffix = m.suffix;
    v.ShapeKind = s.shapeKind;
    v.IValue = s.iValue;
    v.IRValue = s.irValue;
    v.MRFlag = s.mr;
    v.CSQFlag = s.csq;
    v.RCOffset = s.rcOffset;
    v.DSQFlag = s.dsq;
    v.TemplateCount = s.templateCount;
    v.Height = s.height;
    v.Texture = s.texture;
    v.TextPlacement = s.textPlacement;
    if (s.templateCount > 0) v.TemplateOffsets = s.templateOffsets;

    // A vertex carrying annotation text, any annotated axis, or a definition with text position 7
    // also gets a marker point item that holds the annotation.
    if (!s.annotationText.empty() || textPosition == 7 || s.annotateX || s.annotateY || s.annotateZ) {
        PointFeatureItem& mk = items.appendPoint();
        if (!v.Suffix.empty()) mk.Suffix = v.Suffix;
        mk.StringNo = v.StringNo;
        mk.LineDefIndex = v.DefIndex;
        mk.PointNumber = word;
        if (v.ShapeKind != 0) {
            // A shaped vertex marks its point with -4 - ShapeKind, so kinds 1, 2 and 3 (rectangle,
            // square, circle) give -5, -6 and -7.
            mk.DefIndex = -4 - v.ShapeKind;
            mk.Link = link;
        } else {
            mk.DefIndex = DummyMarker;
        }
        // The marker's size field carries the line definition's colour.
        mk.Size = static_cast<float>(d.Colour);
        writeAnnotation(mk, s);
        mk.TextPlacement = s.textPlacement;
        mk.Parallel = d.Parallel;
        mk.AnnotationIndex = d.AnnotationIndex;
        mk.TextPosition = d.TextPosition;
        mk.MarkerStartFlag = s.start;
        if (mk.Parallel != 0) mk.Link = link;
    }
    v.ShapeSize = static_cast<float>(s.shapeSize);
    // A shape with a positive size makes this vertex both start and close its line.
    if (s.shapeSize > 0) v.StartFlag = v.CloseFlag = true;
    v.CurveKind = s.curveKind;
    v.EndCurveFlag = s.endCurve;
    v.CloseCurveFlag = s.closeCurve;

    // A code that names an ordinary line and, further on, a break line or a
    // boundary of the same code also gives a vertex of that definition.
    if (d.BreakKind == 0) {
        const std::string code = upperText(writtenCode);
        // The search stops at lineCount and at the last table entry, whichever comes first.
        const int last = std::min<int>(ctx.lineCount, static_cast<int>(ctx.lineCodes.size()) - 1);
        // Only definitions after this one are searched, and only the first with the same
        // upper-cased code gets a copy; for definitions 4 "FENCE" (ordinary) and 9 "FENCE" (break
        // line), a FENCE vertex also yields a copy with DefIndex 9 and that definition's break
        // kind.
        for (int k = v.DefIndex + 1; k <= last; ++k) {
            if (ctx.lineCodes[static_cast<size_t>(k)] != code) continue;
            LineFeatureItem copy = v;
            copy.DefIndex = k;
            copy.BreakKind = definition(ctx.lines, k).BreakKind;
            items.appendLine() = std::move(copy);
            break;
        }
    }
}

}  // namespace

std::string TextureFolder::find(const std::string& name) {
    // The folder is listed on the first call only; later calls search the kept list, so pictures
    // added afterwards are not seen.
    if (!listed_) {
        listed_ = true;
        Lib_Browse::listFilesByExtension(kvr::ProgramFolder + "textures", paths_, "bmp");
        // Sorting the paths makes the first match by file name the same on every run.
        std::sort(paths_.begin(), paths_.end());
    }
    for (const std::string& path : paths_) {
        if (path.empty()) continue;
        std::string base, outer, inner, file, ext;
        LIB_FILE::splitPath(path, base, outer, inner, file, ext);
        if (sameTextIgnoringCase(file, name)) return path;
    }
    return {};
}

FeatureCodeContext::FeatureCodeContext(const FeatFile::PointFeatureDefTable& points_, int pointCount_,
                                       const FeatFile::LineFeatureDefTable& lines_, int lineCount_,
                                       const CadCodeResolver* cad)
    : points(points_),
      pointCount(pointCount_),
      lines(lines_),
      lineCount(lineCount_),
      index(lines_, lineCount_, points_, pointCount_, cad),
      defaultDecimalPlaces(decimalPlacesOfFormat(kvr::NumberFormat)) {
    // The count is clamped to the table's last entry, and a negative count still leaves entry 0,
    // so lineCodes always has at least one element.
    const int n = std::min<int>(lineCount_, static_cast<int>(lines_.size()) - 1);
    lineCodes.assign(static_cast<size_t>(std::max(n, 0)) + 1, std::string());
    for (int k = 1; k <= n; ++k) lineCodes[static_cast<size_t>(k)] = upperText(lines_[static_cast<size_t>(k)].Code.value());
}

void interpretFeatureCode(std::string_view codeString, FeatureCodeContext& ctx, FeatureItemTables& items,
                          int16_t& pointCodeFlag) {
    // The flag is reset before any early return, so an empty code string leaves it at 0.
    pointCodeFlag = 0;
    // Only the text before the first NUL is read.
    if (const size_t nul = codeString.find('\0'); nul != std::string_view::npos) codeString = codeString.substr(0, nul);
    if (codeString.empty()) return;
    std::string text(codeString);
    // Semicolons and tabs become blanks so a single split at blanks separates every word.
    std::replace(text.begin(), text.end(), ';', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    const bool anyOpen = text.find('<') != std::string::npos;
    std::vector<std::string> words;
    splitAt(text, ' ', words);
    const size_t n = words.size();

    std::vector<std::string> params;
    ParameterContext pctx;
    pctx.pointCodeFlag = &pointCodeFlag;
    pctx.findTexture = [&ctx](const std::string& name) { return ctx.textures.find(name); };
    for (size_t v = 0; v < n; ++v) {
        std::string& word = words[v];
        // A text in angle brackets takes the following words until one closes it.
        if (anyOpen && v + 1 < n) {
            const size_t open = word.find("/<");
            if (open != std::string::npos && word.find('>', open) == std::string::npos) {
                for (size_t next = v + 1; next < n; ++next) {
                    word += ' ';
                    word += words[next];
                    words[next].clear();
                    if (word.find('>') != std::string::npos) break;
                }
            }
        }
        if (word.empty()) continue;
        // Word numbers count the absorbed words too, so a joined text leaves a gap in the
        // numbering.
        const int32_t wordNo = static_cast<int32_t>(v + 1);
        const size_t slash = word.find('/');
        // A "/" at the very start does not split: the whole word is then taken as the code.
        if (slash != std::string::npos && slash >= 1) {
            splitAt(word, '/', params);
        } else {
            params.assign(1, word);
        }
        if (params.empty()) continue;
        const FeatureCodeMatch m = ctx.index.lookup(params[0]);
        int32_t pointIndex = m.pointIndex, lineIndex = m.lineIndex;
        // A CAD line has no definition in these tables: it makes no item.
        if (pointIndex == 0 && lineIndex == CadLineIndex) continue;

        FeatureCodeParams state;
        int32_t pointNo = 0, lineNo = 0;
        bool withdrawn = false;
        for (;;) {
            pointNo = lineNo = 0;
            if (pointIndex != 0) {
                PointFeatureItem& it = items.appendPoint();
                // The count right after appending is the 1-based index of the new item.
                pointNo = items.PointFeatureItemCount;
                it.DefIndex = pointIndex;
                it.PointNumber = wordNo;
                // A point definition whose code reference is "DUMMY" or ".DUMMY" (any case) is
                // replaced by the dummy marker index.
                if (pointIndex > 0 && isDummyReference(definition(ctx.points, pointIndex).CodeReference))
                    it.DefIndex = DummyMarker;
            } else if (lineIndex != 0) {
                LineFeatureItem& it = items.appendLine();
                lineNo = items.LineFeatureItemCount;
                it.DefIndex = std::abs(lineIndex);
                // Only a defined line carries a break kind; the negative indices of undefined
                // shape codes have no row to read it from.
                if (lineIndex > 0) it.BreakKind = definition(ctx.lines, lineIndex).BreakKind;
            } else {
                break;
            }
            // Each pass starts from reset parameters, so a point word redone as a line is read
            // again with line rules (for example "S" then sets width only, and "L+" is accepted).
            state = FeatureCodeParams{};
            pctx.lineItem = lineNo != 0;
            const int16_t shape = readParameters(params, state, pctx);
            if (shape != 0 && pointNo != 0) {
                // Lowering the count withdraws the point item just appended; the second pass
                // appends a line item with lineIndex -shape, so its DefIndex is the shape kind
                // itself.
                if (!withdrawn) --items.PointFeatureItemCount;
                withdrawn = true;
                pointIndex = 0;
                lineIndex = -shape;
                continue;
            }
            break;
        }
        if (pointNo != 0)
            completePoint(items.PointFeatureItems[pointNo], state, m, ctx);
        else if (lineNo != 0)
            completeLine(lineNo, wordNo, params[0], state, m, ctx, items);
    }
}

}  // namespace feature_Render
