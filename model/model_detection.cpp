/*
 * Identifies the connected camera from its identity registers. ReadModelName and ReadSerialNumber
 * read the registers one at a time and then decode the stored values into text, while
 * StoredModelName only decodes whatever values are already stored. MatchModelName turns a typed
 * name into a model index by comparing it with each model's display name. The index of the first
 * match is returned, so the order of the models decides which one wins if two names overlap.
 */
#include "model_detection.h"

#include "ascii_text.h"
#include "camera_model.h"
#include "camera_unit.h"

namespace {

constexpr int kModelNameParams = 8;
constexpr int kSerialNumberParams = 4;

bool NamesModel(const std::string& wanted, const std::string& displayName) {
    const std::string full = AsciiUpper(displayName);
    // For example, "VR-Q410PLK/SLK" gives plk "VR-Q410PLK" and slk "VR-Q410SLK". A name without
    // "/" uses the whole name as plk, and a name without "PLK" leaves slk equal to plk.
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
    // A blank or all-whitespace name matches no model.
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

std::string StoredIdentityText(const CCameraUnit& unit, int first, int count) {
    std::string text;
    for (int index = first; index < first + count; ++index) {
        const int value = unit.GetValue(index, false);
        for (int shift : {0, 8}) {
            const char c = static_cast<char>((value >> shift) & 0xFF);
            if (c == '\0') {
                return text;
            }
            text.push_back(c);
        }
    }
    return text;
}

std::string StoredModelName(const CCameraUnit& unit) {
    return StoredIdentityText(unit, Param::ModelName, kModelNameParams);
}

namespace {

// Reads `count` parameters from `first` and gives the text they hold.
int ReadIdentityText(CCameraUnit& unit, int first, int count, std::string& text) {
    text.clear();
    for (int index = first; index < first + count; ++index) {
        // The loop stops at the first failed read and leaves `text` empty; the later registers are
        // not read, and the stored values read so far stay as they are.
        if (const int result = unit.DoReadParameter(index); result < 0) {
            return result;
        }
    }
    text = StoredIdentityText(unit, first, count);
    return 0;
}

} // namespace

int ReadModelName(CCameraUnit& unit, std::string& name) {
    return ReadIdentityText(unit, Param::ModelName, kModelNameParams, name);
}

int ReadSerialNumber(CCameraUnit& unit, std::string& serial) {
    return ReadIdentityText(unit, Param::SerialNumber, kSerialNumberParams, serial);
}
