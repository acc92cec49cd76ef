/*
 * Applies the Global Switches choices to one line or point feature definition and to the shared
 * table of additional texts. Each group of fields (annotation, size, additional text, line
 * switches) is written only when its flag in GlobalChoices is set, and fields outside the chosen
 * groups keep their values. Line codes each take a new text slot, while point codes handled with
 * the same GlobalRun share one slot, found for the first point code that has text.
 */
#include "GlobalSwitchChoices.h"

namespace features_editor {

namespace {

template <class Def>
void applyAnnotation(const GlobalChoices& c, Def& def) {
    // The three ticks are packed as bits worth 1, 2 and 4; for example, the first and third ticked
    // give 1 + 4 = 5.
    def.DefAnnotation = static_cast<int16_t>((c.anno[0] ? 1 : 0) + (c.anno[1] ? 2 : 0) + (c.anno[2] ? 4 : 0));
    def.TextSize = numberFromText(c.textSize);
    def.TextX = numberFromText(c.offsetX);
    def.TextY = numberFromText(c.offsetY);
}

template <class Def>
void applyText(const GlobalChoices& c, Def& def, std::vector<std::string>& texts, int slot) {
    // An empty text clears the position and leaves both the text table and AnnotationIndex as they
    // were.
    if (c.text.empty()) {
        def.TextPosition = 0;
        return;
    }
    texts[static_cast<size_t>(slot)] = c.text;
    def.AnnotationIndex = static_cast<int16_t>(slot);
    def.TextPosition = textPositionOf(c.placement);
}

template <class Def>
void applyPlaces(const GlobalChoices& c, Def& def) {
    def.DecimalPlaces = decimalPlacesFromText(c.decimalPlaces);
    def.Font = c.font;
}

}  // namespace

void applyGlobalChoices(const GlobalChoices& c, FeatFile::LineFeatureDef& def, std::vector<std::string>& texts,
                        GlobalRun&) {
    if (c.lineSwitches) {
        def.ScaleToNext = c.scale;
        // Keeping the aspect goes with scaling, so clearing the scale box also clears KeepAspect.
        def.KeepAspect = c.scale && c.aspect;
    }
    if (c.annotation) applyAnnotation(c, def);
    if (c.size) {
        def.SizeX = numberFromText(c.sizeX);
        def.SizeY = numberFromText(c.sizeY);
    }
    if (c.lineSwitches) {
        def.Parallel = parallelOf(c.parallel[0], c.parallel[1], c.parallel[2]);
        def.Annotate1stOnly = c.firstOnly;
    }
    // With empty text, no slot is looked up and applyText only sets the position to 0.
    if (c.additional) applyText(c, def, texts, c.text.empty() ? -1 : freeAnnotationSlot(texts));
    if (c.annotation) applyPlaces(c, def);
}

void applyGlobalChoices(const GlobalChoices& c, FeatFile::PointFeatureDef& def, std::vector<std::string>& texts,
                        GlobalRun& run) {
    if (c.annotation) applyAnnotation(c, def);
    // A point code has one size, so the X box sets both axes.
    if (c.size) def.SizeX = def.SizeY = numberFromText(c.sizeX);
    if (c.additional) {
        // The slot is found once per run; later point codes reuse run.pointSlot, so they all point
        // at the same stored text.
        if (!c.text.empty() && run.pointSlot < 0) run.pointSlot = freeAnnotationSlot(texts);
        applyText(c, def, texts, run.pointSlot);
    }
    if (c.annotation) applyPlaces(c, def);
}

}  // namespace features_editor
