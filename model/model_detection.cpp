#include "model_detection.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"

namespace {

constexpr int kModelNameParams = 8;

bool NamesModel(const std::string& wanted, const std::string& displayName) {
    const std::string full = AsciiUpper(displayName);
    const std::string plk = full.substr(0, full.find('/'));
    std::string slk = plk;
    if (const auto at = slk.rfind("PLK"); at != std::string::npos) {
        slk.replace(at, 3, "SLK");
    }
    return wanted == full || wanted == plk || wanted == slk;
}

} // namespace

int MatchModelName(const std::string& name) {
    const std::string wanted = AsciiUpper(Trim(name));
    if (wanted.empty()) {
        return -1;
    }
    for (int model = 0; model < kModelCount; ++model) {
        if (NamesModel(wanted, ModelDisplayName(model))) {
            return model;
        }
    }
    return -1;
}

std::string StoredModelName(const CCameraUnit& unit) {
    std::string name;
    for (int index = Param::ModelName; index < Param::ModelName + kModelNameParams; ++index) {
        const int value = unit.GetValue(index, false);
        for (int shift : {0, 8}) {
            const char c = static_cast<char>((value >> shift) & 0xFF);
            if (c == '\0') {
                return name;
            }
            name.push_back(c);
        }
    }
    return name;
}

int ReadModelName(CCameraUnit& unit, std::string& name) {
    name.clear();
    for (int index = Param::ModelName; index < Param::ModelName + kModelNameParams; ++index) {
        if (const int result = unit.DoReadParameter(index); result < 0) {
            return result;
        }
    }
    name = StoredModelName(unit);
    return 0;
}
