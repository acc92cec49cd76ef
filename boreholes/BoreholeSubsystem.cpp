/*
 * Installs a loader in the model services that reads a borehole file into 3D columns around the
 * given centre and returns them as plain borehole pointers.
 */
#include "BoreholeSubsystem.h"

#include "KVRBoreholeColumn.h"
#include "ModelServices.h"
#include "boreholes3D.h"

namespace BoreholeSubsystem {

void registerSubsystem() {
    ModelServices::setBoreholeLoader([](const std::string& fileName, const SurveyVector& centre) {
        auto columns = boreholes3D::loadBoreholes3D(fileName, centre);
        return std::vector<std::shared_ptr<KVRBorehole>>(columns.begin(), columns.end());
    });
}

}  // namespace BoreholeSubsystem
