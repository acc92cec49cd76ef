#pragma once
// The printer side of CAD drawing: a segment, a circle and a text of a CAD
// entity put on the program's printer, each turned about the print centre,
// held to the plan view window and drawn through the plan transform; and a
// circle turned into a closed ring of points.
//
// Every printer routine selects its own pen and puts the printer's previous
// pen back before it returns, whatever happened in between.
#include <cstdint>
#include <string>
#include <vector>

namespace Module3 {

// The print turn: a point is turned about (centreX, centreY) by
// 2 pi - rotation (angle in single precision); a rotation of 0 leaves it.
void turnForPrint(double& x, double& y, double rotation, double centreX, double centreY);

// The part of the segment inside the plan view window, in a solid pen one
// pixel wide in the colour; nothing when no part lies inside.
void Print_CAD_Line(double x1, double y1, double x2, double y2, int32_t colour, double printRotation,
                    double printCentreX, double printCentreY);

// A whole circle when its centre lies in the plan view window widened by 0.1
// (a circle whose centre lies outside is dropped even when its rim would
// show). keyType is not read.
void Print_CAD_Circle(double x, double y, double radius, int32_t colour, const std::string& keyType,
                      double printRotation, double printCentreX, double printCentreY);

// A text at the turned position when that lies in the window widened by 0.1,
// at angle - printRotation (kept in 0..2 pi), in the printer's font and colour.
void Print_CAD_Text(double x, double y, const std::string& text, double height, double angle, double printRotation,
                    double printCentreX, double printCentreY);

// The circle as points 1 to 51 (50 chords, anticlockwise from the east
// point; point 51 closes the ring on point 1) at the radius times the scale;
// level centreZ, or -999 for 0. The arrays are made 0..51 afresh (slot 0
// stays 0). Returns 51.
int32_t Calc_Circle_Points(double centreX, double centreY, double centreZ, double radius, std::vector<double>& X,
                           std::vector<double>& Y, std::vector<double>& Z, double scale);

}  // namespace Module3
