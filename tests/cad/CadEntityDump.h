/*
 * Writes a CAD entity as one line of text, so that two entities can be compared by comparing their
 * strings. dumpEntity walks the fields in a fixed order: strings, then numbers, then single
 * points, then the corner list, then the point lists, bulges and attributes. Each string is
 * written with its length in front, and each list with its count and brackets around it, so a
 * value cannot slide over into the next field. Numbers go through std::to_chars, whose shortest
 * form reads back as the same double, so doubles that differ in any bit give different text.
 */
#pragma once
// Every member of a CAD entity as one line of text, numbers to the last bit
// (two entities are the same when their lines are), for comparing walks.
#include <charconv>
#include <string>

#include "CadSource.h"

namespace kvr::test {

inline void dumpNumber(std::string& out, double v) {
    char buf[40];
    // Without a format argument, to_chars writes the shortest text that round-trips, and 40
    // characters are enough for any double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    out += ' ';
}

inline void dumpPoint(std::string& out, const kvr::cad::CadPoint& p) {
    dumpNumber(out, p.x), dumpNumber(out, p.y), dumpNumber(out, p.z);
}

inline void dumpText(std::string& out, const std::string& s) {
    // The length prefix keeps "a b" as one string apart from the two strings "a" and "b".
    out += std::to_string(s.size());
    out += ':';
    out += s;
    out += ' ';
}

inline std::string dumpEntity(const kvr::cad::CadEntity& e) {
    std::string o;
    for (const std::string* s : {&e.type, &e.className, &e.handle, &e.layer, &e.linetype, &e.blockName, &e.text,
                                 &e.styleName, &e.prompt, &e.tag, &e.blockRef})
        dumpText(o, *s);
    // The integer, enum and bool fields are widened to double, so one number writer serves all of
    // them.
    for (double v : {double(e.colourNumber), double(e.trueColour), double(e.lineWeight), double(int(e.space)),
                     double(e.line), e.radius, e.startAngle, e.endAngle, e.arcLength, double(e.closed), e.elevation,
                     double(e.flags), e.width, e.height, double(e.mode), e.majorRadius, e.minorRadius, e.ratio,
                     e.textHeight, e.rotation, e.referenceWidth, e.scaleX, e.scaleY, e.scaleZ, e.unitFactor,
                     double(e.hasAttributes)})
        dumpNumber(o, v);
    for (const kvr::cad::CadPoint* p : {&e.normal, &e.box.min, &e.box.max, &e.start, &e.end, &e.position, &e.majorAxis,
                                        &e.minorAxis})
        dumpPoint(o, *p);
    for (const kvr::cad::CadPoint& p : e.corners) dumpPoint(o, p);
    for (const auto* list : {&e.vertices, &e.fitPoints, &e.controlPoints}) {
        // The count comes first, so an empty list and a missing list give the same text "0[ ] ".
        o += std::to_string(list->size()) + "[ ";
        for (const kvr::cad::CadPoint& p : *list) dumpPoint(o, p);
        o += "] ";
    }
    o += std::to_string(e.bulges.size()) + "[ ";
    for (double b : e.bulges) dumpNumber(o, b);
    o += "] " + std::to_string(e.attributes.size()) + "[ ";
    for (const kvr::cad::CadAttributeRef& a : e.attributes) {
        for (const std::string* s : {&a.handle, &a.TagString, &a.TextString, &a.Layer, &a.StyleName}) dumpText(o, *s);
        dumpNumber(o, a.Rotation), dumpNumber(o, a.Height), dumpNumber(o, a.TrueColor);
        dumpPoint(o, a.InsertionPoint), dumpPoint(o, a.Normal);
    }
    o += "]";
    return o;
}

}  // namespace kvr::test
