/*
 * Implements the report item. Its six lists are created together by initialise, and any Add call
 * runs initialise first if needed. Surface numbers are stored under their decimal text, so lookups
 * by double go through CStr. The colour and multiplier getters store their defaults when first
 * read. WriteDataToFile and ClassConstructor both go through those getters, so a copy or a written
 * block always carries the defaulted values.
 */
#include "ReportItem.h"

#include <algorithm>
#include <cctype>

#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"

namespace kvr::volumes {

// Each byte is compared after toupper under the C locale rules in effect; the unsigned char cast
// keeps bytes above 127 valid for toupper. Multi-byte letters such as "³" must match byte for
// byte.
bool keysEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace kvr::volumes

namespace {

// Lookups by double match only when CStr writes a whole number the same way std::to_string wrote
// the int16 key.
std::string numberKey(double value) { return kvr::rt::CStr(value); }

bool headingPresent(const std::optional<kvr::volumes::KeyedList<std::string>>& headings, std::string_view h) {
    return headings && headings->contains(h);
}

}  // namespace

// Replaces every list, so calling it again empties all six, including lists that tearDown leaves
// in place.
void reportItem::initialise() {
    Secondary.emplace();
    Tertiary.emplace();
    dataHeadings.emplace();
    initialised_ = true;
    if (ExcelColumn == 0) ExcelColumn = 1;
    if (ExcelRow == 0) ExcelRow = 1;
    itemsToAdd.emplace();
    itemsToSubtract.emplace();
    IncludeDepths.emplace();
}

void reportItem::tearDown() {
    // With the flag cleared, the next Add runs initialise, which also replaces the kept add and
    // subtract lists with empty ones.
    if (!initialised_) return;
    Secondary.reset();
    Tertiary.reset();
    dataHeadings.reset();
    IncludeDepths.reset();
    initialised_ = false;
}

void reportItem::AddSecondary(int16_t NewCat) {
    if (!initialised_) initialise();
    // A duplicate number is ignored because KeyedList::add keeps the first entry for a key.
    Secondary->add(std::to_string(NewCat), NewCat);
}

void reportItem::AddTertiary(int16_t NewCat) {
    if (!initialised_) initialise();
    Tertiary->add(std::to_string(NewCat), NewCat);
}

void reportItem::AddHeading(const std::string& NewCat) {
    if (!initialised_) initialise();
    dataHeadings->add(NewCat, NewCat);
}

void reportItem::AddItemsToAdd(const std::string& item) {
    if (!initialised_) initialise();
    itemsToAdd->add(item, item);
}

void reportItem::AddItemsToSubtract(const std::string& item) {
    if (!initialised_) initialise();
    itemsToSubtract->add(item, item);
}

void reportItem::AddDepth(double item) {
    if (!initialised_) initialise();
    IncludeDepths->add(numberKey(item), item);
}

void reportItem::RemoveSecondary(int16_t oldCat) {
    // Before initialise, or after tearDown, a remove does nothing.
    if (initialised_) Secondary->remove(std::to_string(oldCat));
}

void reportItem::RemoveTertiary(int16_t oldCat) {
    if (initialised_) Tertiary->remove(std::to_string(oldCat));
}

void reportItem::RemoveHeading(const std::string& oldCat) {
    if (initialised_) dataHeadings->remove(oldCat);
}

void reportItem::RemoveDepth(double oldCat) {
    if (initialised_) IncludeDepths->remove(numberKey(oldCat));
}

bool reportItem::IsSurfaceInSeconday(double surfaceNumber) const {
    // An absent list, as after tearDown, answers false rather than failing.
    return Secondary && Secondary->contains(numberKey(surfaceNumber));
}

bool reportItem::IsSurfaceInTertiary(double surfaceNumber) const {
    return Tertiary && Tertiary->contains(numberKey(surfaceNumber));
}

// Heading keys compare without regard to case, so "cut m³" counts as the cut volume heading.
bool reportItem::CutVolume() const { return headingPresent(dataHeadings, CutVolumeHeading); }
bool reportItem::FillVolume() const { return headingPresent(dataHeadings, FillVolumeHeading); }
bool reportItem::CutArea() const {
    return headingPresent(dataHeadings, CutPlanAreaHeading) || headingPresent(dataHeadings, CutSurfaceAreaHeading);
}
bool reportItem::FillArea() const {
    return headingPresent(dataHeadings, FillPlanAreaHeading) || headingPresent(dataHeadings, FillSurfaceAreaHeading);
}

int32_t reportItem::MassHaulColour() const {
    // The store is mutable, so this const read writes the default of 16777215 the first time an
    // unset colour is read.
    if (massHaulColour_ == 0) massHaulColour_ = 16777215;
    return massHaulColour_;
}

double reportItem::Multiplyer() const {
    if (multiplyer_ == 0) multiplyer_ = 1;
    return multiplyer_;
}

namespace {

template <class T, class Text>
void writeList(kvr::rt::SeqFile& file, std::string_view header, const std::optional<kvr::volumes::KeyedList<T>>& list,
               Text text) {
    // Error 91 is raised before the header, so lines already printed for the block stay in the
    // file.
    if (!list) kvr::rt::raise(91, "Object variable or With block variable not set");
    file.print(header);
    // Values are printed one per line in insertion order; keys are not written.
    for (size_t i = 0; i < list->size(); ++i) file.print(text(list->value(i)));
}

std::string flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// Writes one brace-delimited block: scalar fields as "name=value" lines, then each list as a
// header followed by its values. Reading the colour and multiplier here stores their defaults on
// this item.
void reportItem::WriteDataToFile(kvr::rt::SeqFile& file) const {
    using kvr::rt::CStr;
    file.print("{");
    file.print("item name=" + Name);
    file.print("item is=" + std::to_string(ItemType));
    file.print("primary group=" + primaryGroup);
    file.print("secondary group=" + secondaryGroup);
    file.print("mass haul colour=" + std::to_string(MassHaulColour()));
    file.print("multiply=" + CStr(Multiplyer()));
    file.print("multiply method=" + std::to_string(FactorMethod));
    file.print("exclude from mass haul=" + flag(ExcludeFromMassHaul));
    file.print("excel map=" + flag(mapExcel));
    file.print("excel column=" + std::to_string(ExcelColumn));
    file.print("excel row=" + std::to_string(ExcelRow));
    file.print("decimal places=" + std::to_string(decimalPlaces));
    auto number = [](int16_t v) { return std::to_string(v); };
    auto same = [](const std::string& v) { return v; };
    writeList(file, "secondary items:", Secondary, number);
    writeList(file, "tertiary items:", Tertiary, number);
    writeList(file, "headings:", dataHeadings, same);
    file.print("item derived=" + flag(ItemDerived));
    writeList(file, "add:", itemsToAdd, same);
    writeList(file, "subtract:", itemsToSubtract, same);
    writeList(file, "depths", IncludeDepths, [](double d) { return CStr(d); });
    file.print("}");
}

void reportItem::ClassConstructor(reportItem& ri) const {
    if (&ri == this) return;
    // Resetting to a default item drops ri's previous lists and its initialised flag before
    // anything is copied.
    ri = reportItem{};
    if (Secondary)
        for (size_t i = 0; i < Secondary->size(); ++i) ri.AddSecondary(Secondary->value(i));
    if (Tertiary)
        for (size_t i = 0; i < Tertiary->size(); ++i) ri.AddTertiary(Tertiary->value(i));
    if (dataHeadings)
        for (size_t i = 0; i < dataHeadings->size(); ++i) ri.AddHeading(dataHeadings->value(i));
    ri.ItemDerived = ItemDerived;
    if (itemsToAdd)
        for (size_t i = 0; i < itemsToAdd->size(); ++i) ri.AddItemsToAdd(itemsToAdd->value(i));
    if (itemsToSubtract)
        for (size_t i = 0; i < itemsToSubtract->size(); ++i) ri.AddItemsToSubtract(itemsToSubtract->value(i));
    if (IncludeDepths)
        for (size_t i = 0; i < IncludeDepths->size(); ++i) ri.AddDepth(IncludeDepths->value(i));
    ri.Name = Name;
    ri.ItemType = ItemType;
    // This copy runs after the Add calls, whose initialise set ri's column and row to 1, so a
    // source value of 0 is copied as 0.
    ri.ExcelColumn = ExcelColumn;
    ri.primaryGroup = primaryGroup;
    ri.secondaryGroup = secondaryGroup;
    // Copied through the getters, so an unset source colour arrives as 16777215 and an unset
    // multiplier as 1; the source stores those values too.
    ri.setMassHaulColour(MassHaulColour());
    ri.ExcelRow = ExcelRow;
    ri.mapExcel = mapExcel;
    ri.setMultiplyer(Multiplyer());
    ri.FactorMethod = FactorMethod;
    // Every field is copied, the presentation ones too.
    ri.decimalPlaces = decimalPlaces;
    ri.ItemIsVolume = ItemIsVolume;
    ri.ExcludeFromMassHaul = ExcludeFromMassHaul;
}
