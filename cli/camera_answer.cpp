/*
 * Builds the JSON answers of --json output and prints each one on a line of its own.
 */
#include "camera_answer.h"

namespace {

Json DeviceJson(const std::optional<std::string>& device) {
    return device ? Json(*device) : Json();
}

} // namespace

Json CameraAnswer(const std::optional<std::string>& device, const Json& result) {
    return {{"device", DeviceJson(device)}, {"ok", true}, {"result", result}};
}

Json CameraAnswer(const std::optional<std::string>& device, const CameraError& failure,
                  const Json& details) {
    Json error = {{"code", failure.code}, {"message", failure.message}};
    // code and message are always present and detail only when it is non-empty; the keys of an
    // object details are merged in afterwards, replacing any of the same name.
    if (!failure.detail.empty()) {
        error["detail"] = failure.detail;
    }
    if (details.is_object()) {
        error.update(details);
    }
    return {{"device", DeviceJson(device)}, {"ok", false}, {"error", error}};
}

Json CameraAnswer(const std::optional<std::string>& device, const CommandOutcome& outcome,
                  const CameraError& failure) {
    // On failure the outcome's result becomes extra fields of the error object.
    return outcome.Ok() ? CameraAnswer(device, outcome.result)
                        : CameraAnswer(device, failure, outcome.result);
}

void PrintAnswer(const Json& answer, std::FILE* out) {
    std::fputs((JsonText(answer) + "\n").c_str(), out);
    std::fflush(out);
}
