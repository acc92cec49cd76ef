#pragma once
// Program-wide settings of the plan drawings that several subsystems read:
// the clockwise rotation of plans, the dip-arrow length of plan triangles and
// the level clip of plan triangles. Nothing in the program sets them yet, so
// they keep these starting values; each test starts from them.

// Clockwise rotation of the plan drawings, radians.
extern double PlanRotationAngle;
// Shaft length of the dip arrows of plan triangles, world units.
extern double DipArrowLength;
// With PlanLevelClip set, plan triangles with a corner below PlanClipLevel
// (metres) are drawn as outlines only, and those wholly below are left out.
extern bool PlanLevelClip;
extern double PlanClipLevel;
