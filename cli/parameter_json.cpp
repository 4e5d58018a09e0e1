#include "parameter_json.h"

#include "file_value_ranges.h"
#include "param_table.h"
#include "slider_logic.h"

#include <string>

namespace {

// The panel pads a count with a blank each side to centre it; a script wants
// the text alone.
std::string WithoutPadding(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

Json ParameterJson(const CParamTable& table, int model, int index, std::int32_t value,
                   const OutOfRangeValue* problem) {
    std::string name;
    table.GetName(index, name);
    Json json = {{"index", index}, {"name", name}, {"value", value}};
    if (const auto text = ParameterSliderText(table, model, index, value)) {
        json["text"] = WithoutPadding(*text);
    }
    if (problem != nullptr) {
        json["outOfRange"] = {{"minimum", problem->minimum}, {"maximum", problem->maximum}};
    }
    return json;
}
