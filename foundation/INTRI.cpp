#include "INTRI.h"

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace INTRI {

void calcArcThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double& radius,
                          double& centreX, double& centreY, double& tangentBearing) {
    // Worked relative to point 1 so that survey-size coordinates keep their
    // precision in the squared terms.
    const double ox = x1, oy = y1;
    const double ax = 0, ay = 0, bx = x2 - ox, by = y2 - oy, qx = x3 - ox, qy = y3 - oy;
    const double det = (bx - ax) * (qy - by) - (by - ay) * (qx - bx);
    double distance;
    if (det == 0) {
        radius = 1e20;
        MATHSLIB::calcBearingDistance(x1, y1, x2, y2, tangentBearing, distance, 0);
        return;
    }
    const double S1 = 0, S2 = bx * bx + by * by, S3 = qx * qx + qy * qy;
    const double cy = ((S3 - S2) * (bx - ax) / 2 - (S2 - S1) * (qx - bx) / 2) / det;
    const double cx = (bx - ax) != 0 ? ((S2 - S1) / 2 - (by - ay) * cy) / (bx - ax)
                                     : ((S3 - S2) / 2 - (qy - by) * cy) / (qx - bx);
    centreX = ox + cx;
    centreY = oy + cy;
    radius = MATHSLIB::calcPlanDistance(centreX, centreY, x1, y1);
    if (geomcalc::FNRIGHTOF(centreX, centreY, x1, y1, x2, y2) != geomcalc::True) radius = -radius;
    double bearing;
    MATHSLIB::calcBearingDistance(centreX, centreY, x2, y2, bearing, distance, 0);
    tangentBearing = radius > 0 ? bearing + MATHSLIB::PI_2 : bearing - MATHSLIB::PI_2;
}

}  // namespace INTRI
