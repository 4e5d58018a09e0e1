#include "parameter_json.h"

#include "file_value_ranges.h"
#include "json_writer.h"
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

void WriteParameterJson(JsonWriter& json, const CParamTable& table, int model, int index,
                        std::int32_t value, const OutOfRangeValue* problem) {
    std::string name;
    table.GetName(index, name);
    json.BeginObject().Key("index").Integer(index).Key("name").String(name);
    json.Key("value").Integer(value);
    if (const auto text = ParameterSliderText(table, model, index, value)) {
        json.Key("text").String(WithoutPadding(*text));
    }
    if (problem != nullptr) {
        json.Key("outOfRange").BeginObject();
        json.Key("minimum").Integer(problem->minimum).Key("maximum").Integer(problem->maximum);
        json.EndObject();
    }
    json.EndObject();
}
