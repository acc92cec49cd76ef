#pragma once
// Texts of DXF entities as entity records take them: the height in the
// units the plan drawings use, and the three ways a drawing's texts and a
// block's texts are cut into lines and freed of their format codes.
#include <string>
#include <vector>

namespace kvr::dxf {

// The printer's vertical twips per pixel as last measured; 1440 over the
// screen's resolution when no printer was measured. Never 0.
double textTwipsPerPixelY();

// A text height of the drawing as entity records hold it:
// height × 20 / (twips per pixel × 5), the twips per pixel from textTwipsPerPixelY().
float entityTextHeight(double height);

// A drawing's TEXT: a text holding "{" keeps what follows its last ";" less
// its last character (the closing brace); a text without "{" loses every "}".
std::string drawingTextFormat(const std::string& text);

// A drawing's MTEXT, after drawingTextFormat: split at every "\P", empty
// lines included.
std::vector<std::string> drawingMTextLines(const std::string& text);

// A block's MTEXT: "\P" ends a line and "\A" and "\L" are dropped; a text
// of one line stays as it is, format codes and all; in a text of several
// lines each line holding "{" keeps what follows its last ";" (when it has
// one), and a line without "{" loses every "}".
std::vector<std::string> blockMTextLines(const std::string& text);

}  // namespace kvr::dxf
