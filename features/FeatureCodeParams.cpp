/*
 * Reads a word's parameters (everything after its code) into a FeatureCodeParams state.
 * readParameters hands each parameter after the first to readOne, which dispatches on its first
 * letter, case ignored, and sets the fields that parameter names. A parameter that is a whole
 * number goes to bareNumber. readOne returns a shape kind for rectangle (1), square (2) or circle
 * (3) parameters, and the last one given is what readParameters returns. decimalPlacesOfFormat
 * gives the default decimal places from a number pattern.
 */
#include "FeatureCodeParams.h"

#include <cmath>
#include <string_view>

#include "LIB_STRG.h"
#include "RtNumber.h"

namespace feature_Render {

namespace {

// Only ASCII letters are upper-cased; other bytes compare unchanged.
char up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The second argument must already be upper case, because only the parameter side is upper-cased.
bool is(std::string_view p, std::string_view word) {
    if (p.size() != word.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (up(p[i]) != word[i]) return false;
    return true;
}
bool beginsWith(std::string_view p, std::string_view word) { return p.size() >= word.size() && is(p.substr(0, word.size()), word); }
bool contains(std::string_view p, char c) {
    for (char x : p)
        if (up(x) == c) return true;
    return false;
}
// Positions are 1-based and a start past the end gives empty text: from("TX2.5", 3) is "2.5".
std::string_view from(std::string_view p, size_t oneBased) { return oneBased - 1 < p.size() ? p.substr(oneBased - 1) : std::string_view{}; }
double lead(std::string_view t) { return kvr::rt::Val(t); }
bool whole(std::string_view t) { return kvr::rt::IsNumeric(t); }

// The leading number after the first `letter` of a part, or nothing.
bool numberAfter(std::string_view part, char letter, double& value) {
    for (size_t i = 0; i < part.size(); ++i)
        if (up(part[i]) == letter) {
            value = lead(part.substr(i + 1));
            return true;
        }
    return false;
}

void readTemplate(std::string_view text, FeatureCodeParams& s) {
    std::vector<std::string> parts;
    int16_t n = 0;
    // The fields come back 1-based, so entry k of parts belongs to offset k.
    LIB_STRG::splitFields(text, "+", false, false, parts, n);
    s.templateCount = n;
    s.templateOffsets.assign(static_cast<size_t>(n) + 1, TemplateOffset{});
    for (int k = 1; k <= n; ++k) {
        const std::string& part = parts[static_cast<size_t>(k)];
        TemplateOffset& o = s.templateOffsets[static_cast<size_t>(k)];
        double v = 0;
        // R and L give the offset across (right positive, left negative), F and B the offset
        // along; "R2+L1.5F3" gives offset 1 across 2 and offset 2 across -1.5, along 3.
        if (numberAfter(part, 'R', v)) o.across = std::fabs(v);
        else if (numberAfter(part, 'L', v)) o.across = -std::fabs(v);
        if (numberAfter(part, 'F', v)) o.along = std::fabs(v);
        else if (numberAfter(part, 'B', v)) o.along = -std::fabs(v);
    }
}

// One parameter; returns the shape kind it asks for (0 none).
int16_t readOne(std::string_view p, bool last, std::string* next, FeatureCodeParams& s, const ParameterContext& ctx) {
    // A parameter that is entirely a number is the bare number, whatever it is later used for.
    if (whole(p)) {
        s.bareNumber = lead(p);
        return 0;
    }
    if (p.empty()) return 0;
    const std::string_view rest = from(p, 2), rest3 = from(p, 3), rest4 = from(p, 4);
    switch (up(p[0])) {
    case 'S':
        // "S2" sets the width, and for a point item the size as well.
        if (whole(rest)) {
            s.width = lead(rest);
            if (!ctx.lineItem) s.size = s.width;
        } else if (is(p, "ST")) {
            s.start = true;
        } else if (beginsWith(p, "STCV")) {
            int16_t k = kvr::rt::CInt(lead(from(p, 5)));
            if (k == 0) k = 3;
            else if (k > 3) k = 0;
            s.curveKind = k;
        } else if (beginsWith(p, "SQR")) {
            s.shapeKind = 2;
            return 2;
        }
        break;
    case 'R':
        if (whole(rest)) {
            s.rotation = lead(rest);
        } else if (beginsWith(p, "RCL")) {
            // "RCL" or "RCR" alone gives the ±999 offset; "RCL2" and "RCR2" give -2 and 2.
            s.rcOffset = is(p, "RCL") ? -999.0 : -std::fabs(lead(rest4));
        } else if (beginsWith(p, "RCR")) {
            s.rcOffset = p.size() == 3 ? 999.0 : std::fabs(lead(rest4));
        } else if (beginsWith(p, "REC") && whole(rest4)) {
            s.shapeKind = 1;
            s.shapeSize = s.width = lead(rest4);
            return 1;
        }
        break;
    case 'L':
        // "L+" counts only on a line item; otherwise "L3" sets the size to 3.
        if (p.size() >= 2 && p[1] == '+' && ctx.lineItem) s.lPlus = lead(rest3);
        else if (whole(rest)) s.size = lead(rest);
        break;
    case 'W':
        if (whole(rest)) s.width = lead(rest);
        break;
    case 'N':
        if (is(p, "NL") && ctx.pointCodeFlag) *ctx.pointCodeFlag = -1;
        break;
    case '<':
        // A "<" text without its closing ">" is put in front of the next parameter, with no
        // separator, and read there.
        if (p.back() != '>' && !last && next) {
            *next = std::string(p) + *next;
        } else {
            std::string_view t = rest;
            if (!t.empty() && t.back() == '>') t.remove_suffix(1);
            s.annotationText = std::string(t);
        }
        break;
    case 'C':
        if (is(p, "CL") || is(p, "CLOSE")) {
            s.close = true;
        } else if (is(p, "CLOSECV")) {
            s.closeCurve = true;
        } else if (is(p, "CSQ")) {
            s.csq = true;
        } else {
            // Any other "C" parameter with a positive leading number asks for a circle: "C1.5"
            // gives shape kind 3 and size and width 1.5.
            const double size = lead(rest);
            if (size > 0) {
                s.shapeKind = 3;
                s.shapeSize = s.width = size;
                return 3;
            }
        }
        break;
    case 'Z': s.annotateZ = true; break;
    case 'X': s.annotateX = true; break;
    case 'Y': s.annotateY = true; break;
    case 'D':
        if (beginsWith(p, "DSQ")) s.dsq = true;
        else if (p.size() >= 2) s.decimalPlaces = kvr::rt::CInt(lead(rest));
        break;
    case 'T':
        if (p.size() < 2) break;
        // The order of these tests matters: "TRP" and "TRR" are caught before "TR" rotation, and
        // "TLX"/"TLY" are reached only after the other second letters are ruled out.
        if (up(p[1]) == 'X') s.textOffsetX = lead(rest3);
        else if (up(p[1]) == 'Y') s.textOffsetY = lead(rest3);
        else if (beginsWith(p, "TRP")) s.textPlacement = 1;
        else if (beginsWith(p, "TRR")) s.textPlacement = 2;
        else if (up(p[1]) == 'R') s.textRotation = lead(rest3);
        else if (up(p[1]) == 'S') s.textSize = lead(rest3);
        else if (p[1] == '=') s.textEquals = true;
        else if (up(p[1]) == 'N' || up(p[1]) == 'C') s.textNC = true;
        else if (beginsWith(p, "TLX")) s.carriedTextOffsetX = lead(rest4);
        else if (beginsWith(p, "TLY")) s.carriedTextOffsetY = lead(rest4);
        else if (up(p[1]) == 'P') readTemplate(rest3, s);
        else if (up(p[1]) == 'T' && !rest3.empty() && ctx.findTexture) s.texture = ctx.findTexture(std::string(rest3));
        break;
    case 'E':
        if (is(p, "ECV")) s.endCurve = true;
        else if (is(p, "EL")) s.end = true;
        break;
    case 'I':
        if (contains(p, 'R')) s.irValue = kvr::rt::CInt(lead(rest3));
        else s.iValue = lead(rest3);
        break;
    // "MR" sets the flag; an "M" without "R" clears it.
    case 'M': s.mr = contains(p, 'R'); break;
    case 'H': s.height = static_cast<float>(lead(rest)); break;
    default: break;
    }
    return 0;
}

}  // namespace

// params[0] is the code and is skipped; passing the next parameter lets a "<" text join with it in
// place.
int16_t readParameters(std::vector<std::string>& params, FeatureCodeParams& state, const ParameterContext& ctx) {
    int16_t shape = 0;
    const size_t n = params.size();
    for (size_t i = 1; i < n; ++i) {
        const bool last = i + 1 == n;
        const int16_t k = readOne(params[i], last, last ? nullptr : &params[i + 1], state, ctx);
        // The last parameter asking for a shape decides the returned kind.
        if (k != 0) shape = k;
    }
    return shape;
}

int16_t decimalPlacesOfFormat(const std::string& format) {
    const size_t dot = format.find('.');
    // Zeros right after the first "." are counted ("#,##0.00" gives 2); without a "." the zeros at
    // the start are counted instead.
    size_t i = dot == std::string::npos ? 0 : dot + 1;
    int16_t n = 0;
    while (i < format.size() && format[i] == '0') {
        ++n;
        ++i;
    }
    return n;
}

}  // namespace feature_Render
