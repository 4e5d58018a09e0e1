/*
 * Holds the global camera model index and answers, per index, its display name from a table and
 * which optional features its index range has.
 */
#include "camera_model.h"

int CameraModel = 0;

std::string ModelDisplayName(int model) {
    static const char* const kNames[kModelCount] = {
        "VR-Q410PLK/SLK", "VR-Q57PLK/SLK", "VR-Q21PLK/SLK",  "VR-Q26PLK/SLK",
        "VR-Q440PLK/SLK", "VR-Q23PLK/SLK", "VR-QM21PLK/SLK",
    };
    return model >= 0 && model < kModelCount ? kNames[model] : "";
}

bool HasAcceleratedReadout(int model) {
    return model >= 4 && model <= 6;
}

bool HasResetControl(int model) {
    return model >= 1 && model <= 3;
}
