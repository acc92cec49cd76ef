#pragma once
// A test alignment in a slot: straight, entry transition, arc, exit
// transition (converted from its start by the transition conversion),
// straight and the end record.
#include <cstdint>

#include "MATHSLIB.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "TransitionGeometry.h"

namespace test_alignment {

inline constexpr double Radius = 300, TransitionLength = 60, ArcLength = 120;

inline void setRecord(int s, int e, double cs, double co, double E, double N, double B, double R, double RL) {
    auto& h = DesignStrings::table().horizontal;
    h.chainStart(s, e) = cs;
    h.chainOrigin(s, e) = co;
    h.eOrigin(s, e) = E;
    h.nOrigin(s, e) = N;
    h.Borigin(s, e) = B;
    h.sRad(s, e) = R;
    h.sRL(s, e) = RL;
}

// Builds the alignment in the slot turning right (hand +1) or left (-1).
inline void build(int s, int hand, double E0, double N0, double B) {
    auto& t = DesignStrings::table();
    t.stringInUse[size_t(s)] = true;
    t.horizontalElementCount[size_t(s)] = 6;
    const double R = hand * Radius;
    double E = 0, N = 0, b = 0, r = 0;
    bool ok = false;
    setRecord(s, 1, 0, 0, E0, N0, B, 0, 0);
    MATHSLIB::calcPolarPoint(E0, N0, B, 100, E, N, 2);
    setRecord(s, 2, 100, 100, E, N, B, 9999999.999, Radius * TransitionLength);
    setRecord(s, 3, 160, 160, 0, 0, 0, R, 0);  // placeholder so record 2 finds its hand
    const double arcStart = 100 + TransitionLength, exitStart = arcStart + ArcLength,
                 exitEnd = exitStart + TransitionLength;
    STRINGs::pointOnStringElement(arcStart, 2, s, E, N, b, r, ok);
    setRecord(s, 3, arcStart, arcStart, E, N, b, R, 0);
    STRINGs::pointOnStringElement(exitStart, 3, s, E, N, b, r, ok);
    setRecord(s, 4, exitStart, exitStart, E, N, b, R, 0);
    setRecord(s, 5, exitEnd, exitEnd, 0, 0, 0, 0, 0);
    NEWSTRNG::calcTransitionGeometry(s, 5, false);
    STRINGs::pointOnStringElement(exitEnd, 4, s, E, N, b, r, ok);
    setRecord(s, 5, exitEnd, exitEnd, E, N, b, 0, 0);
    double E6 = 0, N6 = 0;
    MATHSLIB::calcPolarPoint(E, N, b, 100, E6, N6, 2);
    setRecord(s, 6, exitEnd + 100, exitEnd + 100, E6, N6, b, 0, 0);
}

}  // namespace test_alignment
