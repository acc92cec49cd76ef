#pragma once
// The screen's twips per pixel (1440 twips to the inch), from the primary
// screen's logical resolution; 15 (96 pixels per inch) when no screen is known.
namespace kvr::ui {

double screenTwipsPerPixelX();
double screenTwipsPerPixelY();

}  // namespace kvr::ui
