#pragma once

#include "command_menu_model.h"
#include "register_rows.h"
#include "service_link.h"

#include <deque>
#include <string>
#include <vector>

// A link that answers from a queue of results (an empty queue answers with
// `fallback`) and records every message and every error display.
class FakeServiceLink final : public ServiceLink {
public:
    struct Answer {
        int result = 0;
        std::string reply;
    };

    int Send(const std::string& message) override {
        sent.push_back(message);
        return Next().result;
    }
    int SendReceive(const std::string& message, std::string& reply) override {
        received.push_back(message);
        const Answer answer = Next();
        reply = answer.result < 0 ? std::string() : answer.reply;
        return answer.result;
    }
    void ShowLastError() override { ++errorsShown; }

    std::deque<Answer> answers;
    Answer fallback{0, "01CE00"};
    std::vector<std::string> sent;     // messages of Send
    std::vector<std::string> received; // messages of SendReceive
    int errorsShown = 0;

private:
    Answer Next() {
        if (answers.empty()) {
            return fallback;
        }
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The 32 rows as plain texts, with the input messages recorded.
class FakeRowsView final : public RegisterRowsView {
public:
    explicit FakeRowsView(PageRows initial = {}) : rows(std::move(initial)) {}

    std::string AddressText(int row) const override { return At(row).address; }
    std::string DataText(int row) const override { return At(row).data; }
    void SetDataText(int row, const std::string& text) override {
        rows[static_cast<std::size_t>(row)].data = text;
    }
    void ShowInputMessage(const char* text) override { messages.emplace_back(text); }

    PageRows rows;
    std::vector<std::string> messages;

private:
    const RowText& At(int row) const { return rows[static_cast<std::size_t>(row)]; }
};
