#pragma once
// The camera and scene of one 3D display. Vectors and matrices hold Singles
// in the display's relative frame: for a survey point (E, N, L) and the
// display's origin (ox, oy, oz), x = ox − E (mirrored), y = N − oy, z = L − oz.
#include <array>
#include <cstdint>

#include "D3DTypes.h"

struct CameraState {
    D3DMATRIX worldBase;         // the device's world outside a frame (identity after a scene reset)
    D3DMATRIX viewMatrix;        // working view matrix handed to the device
    D3DMATRIX projectionMatrix;  // perspective projection
    D3DMATRIX rotationMatrix;    // accumulated rotation of the models in the model view
    D3DMATRIX panMatrix;         // translation of the last frame (picking and zoom read it)
    D3DMATRIX cameraViewMatrix;  // look-at of the camera view
    D3DMATRIX modelViewMatrix;   // look-at of the model view
    int16_t view = 0;            // 0 model view, 1 camera view
    D3DXQUATERNION rotationStep; // the last rotation added
    D3DVECTOR modelEye, modelTarget, modelUp;
    D3DVECTOR cameraEye, cameraTarget, cameraUp;
    D3DVECTOR logicalCameraPos, logicalCameraDir;  // never written: both read as the origin
    float ZPosition = 0, XPosition = 0, YPosition = 0;  // translation of the models in the model view
    std::array<D3DLIGHT8, 4> displayLights;  // entries 1 and 2 are the device's lights 0 and 1
    D3DCOLORVALUE ambientColour;             // 0 to 255 per component; alpha kept, not used
    float fieldOfView = 0;                   // vertical, radians, of the model view
    D3DVECTOR rotationCentre;
    D3DVECTOR extentsMin, extentsMax;        // survey extents of the models (x east, y north, z level)
    D3DVECTOR modelOrigin;                   // centre of the extents: origin of the relative frame
    float Last_X = 0, Last_Y = 0;            // pointer position of the last navigation step
};
