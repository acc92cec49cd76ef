/*
 * Turns one point or line feature definition into the texts and switches of the attributes dialog,
 * and writes the dialog's values back into the definition. pointAttributes and lineAttributes
 * share fillCommon; readPointAttributes and readLineAttributes share readCommon. Each read first
 * sets its own fields and then calls readCommon. The definition's additional text lives in the
 * shared texts vector at slot AnnotationIndex. That slot counts only while TextPosition is
 * positive. Each read compares copies taken before writing to report a change.
 */
#include "FeatureAttributeValues.h"

#include "RtFormat.h"

namespace features_editor {

namespace {

// The slot of the definition's additional text; -1 when it has none (or
// refers past the texts).
int workingSlot(int16_t textPosition, int16_t annotationIndex, const std::vector<std::string>& texts) {
    // For example, a TextPosition of 0 gives -1 even when AnnotationIndex names an existing text,
    // so the dialog then shows no additional text.
    if (textPosition <= 0 || annotationIndex < 0 || annotationIndex >= static_cast<int>(texts.size())) return -1;
    return annotationIndex;
}

template <class Def>
void fillCommon(AttributeValues& v, const Def& def, const std::vector<std::string>& texts,
                const std::string& numberFormat) {
    v.code = def.Code.value();
    // Bit i of DefAnnotation drives anno[i]; for example, 5 (binary 101) gives {true, false,
    // true}.
    for (int i = 0; i < 3; ++i) v.anno[i] = (def.DefAnnotation & (1 << i)) != 0;
    v.sizes = {numberText(def.SizeX), numberText(def.SizeY), numberText(def.Height)};
    v.textSize = numberText(def.TextSize);
    v.offsetX = numberText(def.TextX);
    v.offsetY = numberText(def.TextY);
    const int slot = workingSlot(def.TextPosition, def.AnnotationIndex, texts);
    if (slot >= 0) v.additionalText = texts[static_cast<size_t>(slot)];
    v.placement = placementOf(def.TextPosition);
    // A negative DecimalPlaces is shown as the count derived from the number format, so the box
    // never shows the negative setting.
    v.decimalPlaces = kvr::rt::Format(def.DecimalPlaces < 0 ? derivedDecimalPlaces(numberFormat) : def.DecimalPlaces, "0");
    v.font = def.Font;
}

template <class Def>
void readCommon(const AttributeValues& v, Def& def, std::vector<std::string>& texts) {
    // Packs the three switches back into bits 0 to 2, the reverse of fillCommon; for example,
    // {true, false, true} gives 5.
    def.DefAnnotation = static_cast<int16_t>((v.anno[0] ? 1 : 0) + (v.anno[1] ? 2 : 0) + (v.anno[2] ? 4 : 0));
    // SizeY is not written here: points copy SizeX into it after this call, and lines set it from
    // sizes[1] before it.
    def.SizeX = numberFromText(v.sizes[0]);
    def.Height = numberFromText(v.sizes[2]);
    def.TextSize = numberFromText(v.textSize);
    def.TextX = numberFromText(v.offsetX);
    def.TextY = numberFromText(v.offsetY);
    // The slot must be found while TextPosition still holds its old value, before the branch below
    // changes it.
    int slot = workingSlot(def.TextPosition, def.AnnotationIndex, texts);
    if (v.additionalText.empty()) {
        // Only the position is cleared; the old text stays in its slot of texts.
        def.TextPosition = 0;
    } else {
        // An existing slot is reused, so editing the text does not take a second slot.
        if (slot < 0) slot = freeAnnotationSlot(texts);
        texts[static_cast<size_t>(slot)] = v.additionalText;
        def.AnnotationIndex = static_cast<int16_t>(slot);
        def.TextPosition = textPositionOf(v.placement);
    }
    def.DecimalPlaces = decimalPlacesFromText(v.decimalPlaces);
    def.Font = v.font;
}

}  // namespace

AttributeValues pointAttributes(const FeatFile::PointFeatureDef& def, const std::vector<std::string>& texts,
                                int notesColumns, const std::string& numberFormat) {
    AttributeValues v;
    fillCommon(v, def, texts, numberFormat);
    // The entries become "None", "1", …, "n"; for example, 3 columns give {"None", "1", "2", "3"}.
    for (int i = 1; i <= notesColumns; ++i) v.notesEntries.push_back(std::to_string(i));
    // With 3 columns, a SizeNoteColumn of 2 selects "2"; 4 or -1 falls back to 0, "None".
    v.notesIndex = def.SizeNoteColumn >= 0 && def.SizeNoteColumn < static_cast<int>(v.notesEntries.size())
                       ? def.SizeNoteColumn
                       : 0;
    return v;
}

AttributeValues lineAttributes(const FeatFile::LineFeatureDef& def, const std::vector<std::string>& texts,
                               const std::string& numberFormat) {
    AttributeValues v;
    v.line = true;
    fillCommon(v, def, texts, numberFormat);
    v.smoothing = def.Smoothing;
    v.scale = def.ScaleToNext;
    v.aspect = def.KeepAspect;
    v.firstOnly = def.Annotate1stOnly;
    // Parallel values -1, 1 and 2 each set one switch; any other value leaves all three off.
    v.parallel = {def.Parallel == -1, def.Parallel == 1, def.Parallel == 2};
    return v;
}

bool readPointAttributes(const AttributeValues& v, FeatFile::PointFeatureDef& def, std::vector<std::string>& texts) {
    // These copies are the baseline for the changed result returned below.
    const FeatFile::PointFeatureDef before = def;
    const std::vector<std::string> textsBefore = texts;
    // A typed text (index -1) is stored as column 0.
    def.SizeNoteColumn = static_cast<int16_t>(v.notesIndex < 0 ? 0 : v.notesIndex);
    readCommon(v, def, texts);
    // Points keep one size: SizeY always follows the SizeX that readCommon has just written.
    def.SizeY = def.SizeX;
    return !(def == before) || texts != textsBefore;
}

bool readLineAttributes(const AttributeValues& v, FeatFile::LineFeatureDef& def, std::vector<std::string>& texts) {
    const FeatFile::LineFeatureDef before = def;
    const std::vector<std::string> textsBefore = texts;
    def.ScaleToNext = v.scale;
    // Keeping the aspect is stored only while scaling to the next point is on.
    def.KeepAspect = v.scale && v.aspect;
    // A negative smoothing from the dialog leaves the stored value unchanged.
    if (v.smoothing >= 0) def.Smoothing = static_cast<int16_t>(v.smoothing);
    def.SizeY = numberFromText(v.sizes[1]);
    def.Parallel = parallelOf(v.parallel[0], v.parallel[1], v.parallel[2]);
    def.Annotate1stOnly = v.firstOnly;
    readCommon(v, def, texts);
    return !(def == before) || texts != textsBefore;
}

}  // namespace features_editor
