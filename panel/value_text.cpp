/*
 * Trims the blanks around the slider text for a parameter's value. All-blank text gives empty
 * text, and no text gives nothing.
 */
#include "value_text.h"

#include "slider_logic.h"

std::optional<std::string> ParameterValueText(const CParamTable& table, int model, int parameter,
                                              std::int32_t value) {
    auto text = ParameterSliderText(table, model, parameter, value);
    if (!text) {
        return std::nullopt;
    }
    const std::size_t first = text->find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    // For "  12 dB ", first is 2 and the last non-blank is 6, so the result is substr(2, 5), which
    // is "12 dB".
    return text->substr(first, text->find_last_not_of(' ') - first + 1);
}
