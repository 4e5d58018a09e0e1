#pragma once

// Test names for cases that run once per camera model: the model's own name
// ("VR_Q410PLK_SLK"), or the number for an index that names no model.
#include "camera_model.h"
#include "test_names.h"

#include <string>

namespace testnames {

inline std::string ModelName(int model) {
    const std::string display = ModelDisplayName(model);
    if (!display.empty()) {
        return Identifier(display);
    }
    return model < 0 ? "NoModel_minus_" + std::to_string(-model)
                     : "NoModel_" + std::to_string(model);
}

inline std::string ModelCaseName(const testing::TestParamInfo<int>& info) {
    return ModelName(info.param);
}

} // namespace testnames
