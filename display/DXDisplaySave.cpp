#include "DXDisplay.h"
#include "KVRModel.h"
#include "RtError.h"

std::string DXDisplay::SaveModel(int modelNum, bool saveAs) {
    if (modelNum < 1 || modelNum > numModels()) kvr::rt::raise(9);
    return models_[static_cast<size_t>(modelNum - 1)]->SaveModelFile(saveAs);
}
