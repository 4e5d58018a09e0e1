// Which model a camera's own model name stands for.
#include "camera_model.h"
#include "model_detection.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    std::string label;
    std::string name;
    int model;
};

class MatchModelNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MatchModelNameTest, GivesTheModelOrMinusOne) {
    EXPECT_EQ(MatchModelName(GetParam().name), GetParam().model) << GetParam().name;
}

// Each model gives three names: the full display name such as VR-Q410PLK/SLK, the part before the
// slash (VR-Q410PLK), and that part with its last three letters replaced by SLK (VR-Q410SLK). The
// fixed cases then add case folding, surrounding blanks, and names that must give -1.
std::vector<NameCase> NameCases() {
    std::vector<NameCase> cases;
    for (int model = 0; model < kModelCount; ++model) {
        const std::string full = ModelDisplayName(model);
        const std::string plk = full.substr(0, full.find('/'));
        const std::string slk = plk.substr(0, plk.size() - 3) + "SLK";
        const std::string number = std::to_string(model);
        cases.push_back({"DisplayName" + number, full, model});
        cases.push_back({"PlkPart" + number, plk, model});
        cases.push_back({"SlkName" + number, slk, model});
    }
    const std::vector<NameCase> others = {
        {"LowerCase", "vr-q440plk/slk", 4},
        {"MixedCaseSlk", "Vr-Qm21Slk", 6},
        {"PaddedWithBlanks", "  VR-Q57PLK  ", 1},
        {"Q21IsNotQM21", "VR-Q21SLK", 2},
        {"Empty", "", -1},
        {"Blanks", "   ", -1},
        {"UnknownModel", "VR-Q999PLK", -1},
        {"SlkWithSlash", "VR-Q410SLK/SLK", -1},
        {"PrefixOnly", "VR-Q41", -1},
        {"TrailingJunk", "VR-Q410PLKX", -1},
        {"OtherMaker", "CAM-1000", -1},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, MatchModelNameTest, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return info.param.label; });

} // namespace
