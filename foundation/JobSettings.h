#pragma once
// The job's settings that readers and the survey geometry read: the grid and
// string scale factors, the angle unit, the job folder and the names of its
// coordinate and field-data folders. The job-settings reader fills them at
// start-up; until then (and after each test's reset) they hold the values a
// job without a settings file gives. They are defined beside their reset so
// that any reader links the reset in.
#include <cstdint>
#include <string>

namespace kvr {

// Grid scale factor of the job (grid distance = ground distance x factor).
extern double ScaleFactor;
// Scale factor of design strings.
extern double StringScaleFactor;
// Angle unit: 0 degrees, minutes and seconds; 1 radians; 2 grads.
extern int16_t BearingFormat;
// Folder of the current job, without a trailing separator; empty with no job.
extern std::string JobFolder;
// Job subfolder of coordinate and feature files, no separator at either end.
extern std::string CoordFolderName;
// Job subfolder of field-data files.
extern std::string ObservationFolderName;

// Puts every job setting back to its value before a job is read.
void resetJobSettings();

}  // namespace kvr
