#pragma once

#include <string>
#include <vector>

// What the panel's rules hand to the view: texts and enabled states by control
// id, and parameter writes in the order they are to be made.

struct ControlText {
    int id;
    std::string text;
};

struct ControlEnable {
    int id;
    bool enabled;

    bool operator==(const ControlEnable&) const = default;
};

using ControlEnables = std::vector<ControlEnable>;

struct ParamWrite {
    int param;
    int value;

    bool operator==(const ParamWrite&) const = default;
};
