#pragma once
// The job settings that the main window reads from the job's settings file
// (CM_MENU::readJobSettings, JobSettingsReader.h) and that the survey
// geometry, the file readers and the observation reduction read: the scale
// factors, the angle unit, the crossfall interpolation, the job folder and
// the names of its data folders. Reset for tests to what a job without a
// settings file gives: a factor of 1, degrees, minutes and seconds, cubic
// crossfalls, no job folder, "Coord", "Psion" and no geodetic folder.
#include <cstdint>
#include <string>

namespace kvr {

// The job's grid scale factor (grid distance = ground distance x factor).
extern double ScaleFactor;
// The scale factor of design strings.
extern double StringScaleFactor;
// The job's angle unit: 0 degrees, minutes and seconds, 1 radians, 2 grads.
extern int16_t BearingFormat;
// Folder of the current job, without a trailing separator; empty before one
// is read, "not found" when "kvr.ini" names none (hasJob() in
// ProgramSettings.h tells whether a job is open).
extern std::string JobFolder;
// Job subfolder of coordinate and feature files, no separator at either end.
extern std::string CoordFolderName;
// Job subfolder of field-data files.
extern std::string ObservationFolderName;
// Job subfolder of geodetic data ("Def Geod"); empty when the job names none.
extern std::string GeodFolderName;
// Crossfall between two cross sections of a design string: 1 along a smooth
// cubic curve, 0 along a straight line.
extern int16_t CrossfallInterpolation;

// Puts every job setting back to its value before a job is read.
void resetJobSettings();

}  // namespace kvr
