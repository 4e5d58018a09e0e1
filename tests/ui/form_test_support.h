/*
 * RecordingEvents is a FormEvents that records commands, horizontal and vertical scrolls, and
 * delta-position reports in arrival order. It answers commands and delta positions with preset
 * values and passes each scroll on to an optional test hook.
 */
#pragma once

#include "form_events.h"

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

// Records what a form reports; optional hooks act on it like a handler.
struct RecordingEvents : FormEvents {
    bool OnCommand(CommandMessage& message) override {
        commands.emplace_back(message.id, message.code);
        message.result = commandAnswer;
        // Every command is reported handled, after its result is set to commandAnswer.
        return true;
    }
    void OnHScroll(int code, int position, int id) override {
        scrolls.emplace_back('H', code, position, id);
        if (onScroll) {
            onScroll(code, position, id);
        }
    }
    void OnVScroll(int code, int position, int id) override {
        scrolls.emplace_back('V', code, position, id);
        if (onScroll) {
            onScroll(code, position, id);
        }
    }
    int OnDeltaPos(int id, int position, int delta) override {
        deltas.emplace_back(id, position, delta);
        return deltaAnswer;
    }

    // Returns each recorded scroll's code, in order, without direction, position or id.
    std::vector<int> ScrollCodes() const {
        std::vector<int> codes;
        for (const auto& s : scrolls) {
            codes.push_back(std::get<1>(s));
        }
        return codes;
    }

    std::vector<std::pair<int, int>> commands;
    // Each entry is the direction letter ('H' or 'V'), then the code, position and id.
    std::vector<std::tuple<char, int, int, int>> scrolls;
    std::vector<std::tuple<int, int, int>> deltas;
    std::function<void(int code, int position, int id)> onScroll;
    long commandAnswer = 0;
    int deltaAnswer = 0;
};
