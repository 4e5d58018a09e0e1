/*
 * Turns an AuditRecord into one JSON line for the file log, or into systemd journal fields, with
 * optional parts included under the same conditions in both. PreviousDigestOf reads the chain link
 * back from a stored line.
 */
#include "audit_record.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json ParameterJson(const AuditRecord::Parameter& parameter) {
    return {{"index", parameter.index}, {"name", parameter.name}, {"value", parameter.value}};
}

Json ParametersJson(const AuditRecord& record) {
    Json parameters = Json::array();
    for (const AuditRecord::Parameter& parameter : record.parameters) {
        parameters.push_back(ParameterJson(parameter));
    }
    return parameters;
}

// Cameras report their names in whatever bytes they hold: what is no UTF-8
// is replaced rather than refused.
std::string Dumped(const Json& json) {
    // An indent of -1 gives a single line, and ensure_ascii false keeps UTF-8 text as it is rather
    // than escaping it.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the phrase used in the journal's MESSAGE; e.g. one parameter gives "X (5) = 120", and a
// load of three gives "f.cfg (3 parameters)".
std::string WhatWasWritten(const AuditRecord& record) {
    if (record.action == "message") {
        return "the message " + record.message;
    }
    // A "parameter" action with any other number of parameters falls through to the count.
    if (record.action == "parameter" && record.parameters.size() == 1) {
        const AuditRecord::Parameter& parameter = record.parameters.front();
        return parameter.name + " (" + std::to_string(parameter.index) +
               ") = " + std::to_string(parameter.value);
    }
    const std::string count = std::to_string(record.parameters.size()) + " parameters";
    return record.action == "load" ? record.file + " (" + count + ")" : count;
}

} // namespace

std::string AuditJsonLine(const AuditRecord& record) {
    // Json is an ordered_json, so keys appear in the order they are set below rather than sorted.
    Json line;
    line["time"] = record.time;
    line["user"] = record.user;
    line["host"] = record.host;
    line["program"] = record.program;
    line["version"] = record.version;
    line["device"] = record.device;
    line["model"] = record.model;
    line["serial"] = record.serial;
    line["action"] = record.action;
    // Only loads carry file and file_sha256, and a message takes the place of the parameters
    // array.
    if (record.action == "load") {
        line["file"] = record.file;
        line["file_sha256"] = record.fileSha256;
    }
    if (!record.product.empty()) {
        line["product"] = record.product;
    }
    if (!record.commissionedSerial.empty()) {
        line["commissioned_serial"] = record.commissionedSerial;
    }
    if (record.action == "message") {
        line["message"] = record.message;
    } else {
        line["parameters"] = ParametersJson(record);
    }
    if (record.failed) {
        line["failed_parameter"] = ParameterJson(*record.failed);
    }
    // Any non-zero code counts as failed and adds an error object with the code and its text.
    if (record.errorCode == 0) {
        line["result"] = "done";
    } else {
        line["result"] = "failed";
        line["error"] = {{"code", record.errorCode}, {"text", record.errorText}};
    }
    // PreviousDigestOf finds this field by key, so its place in the line does not matter.
    line["previous_sha256"] = record.previousSha256;
    return Dumped(line);
}

std::vector<std::pair<std::string, std::string>> AuditJournalFields(const AuditRecord& record) {
    // For example, code 5 with text "timeout" gives "failed: 5 timeout", and code 0 gives "done".
    const std::string result =
        record.errorCode == 0 ? std::string("done")
                              : "failed: " + std::to_string(record.errorCode) + " " +
                                    record.errorText;
    // With no device known, the sentence reads e.g. "vrqctl wrote 3 parameters to the camera:
    // done".
    std::vector<std::pair<std::string, std::string>> fields = {
        {"MESSAGE", record.program + " wrote " + WhatWasWritten(record) + " to " +
                        (record.device.empty() ? "the camera" : record.device) + ": " + result},
        {"VRQ_TIME", record.time},
        {"VRQ_USER", record.user},
        {"VRQ_HOST", record.host},
        {"VRQ_PROGRAM", record.program},
        {"VRQ_VERSION", record.version},
        {"VRQ_DEVICE", record.device},
        {"VRQ_MODEL", record.model},
        {"VRQ_SERIAL", record.serial},
        {"VRQ_ACTION", record.action},
        {"VRQ_RESULT", record.errorCode == 0 ? "done" : "failed"},
    };
    if (record.action == "load") {
        fields.emplace_back("VRQ_FILE", record.file);
        fields.emplace_back("VRQ_FILE_SHA256", record.fileSha256);
    }
    if (!record.product.empty()) {
        fields.emplace_back("VRQ_PRODUCT", record.product);
    }
    if (!record.commissionedSerial.empty()) {
        fields.emplace_back("VRQ_COMMISSIONED_SERIAL", record.commissionedSerial);
    }
    if (record.action == "message") {
        fields.emplace_back("VRQ_MESSAGE", record.message);
    } else {
        // Journal fields are flat strings, so the parameter list is embedded as JSON text.
        fields.emplace_back("VRQ_PARAMETERS", Dumped(ParametersJson(record)));
    }
    if (record.failed) {
        fields.emplace_back("VRQ_FAILED_PARAMETER", Dumped(ParameterJson(*record.failed)));
    }
    if (record.errorCode != 0) {
        fields.emplace_back("VRQ_ERROR_CODE", std::to_string(record.errorCode));
        fields.emplace_back("VRQ_ERROR_TEXT", record.errorText);
    }
    return fields;
}

bool PreviousDigestOf(const std::string& line, std::string& digest) {
    // With exceptions disabled, bad input yields a discarded value instead of throwing, and
    // is_object rejects it.
    const Json json = Json::parse(line, nullptr, false);
    if (!json.is_object()) {
        return false;
    }
    const auto found = json.find("previous_sha256");
    // A field that is present but not a string counts as missing.
    if (found == json.end() || !found->is_string()) {
        return false;
    }
    digest = found->get<std::string>();
    return true;
}
