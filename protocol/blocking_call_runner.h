#pragma once

#include <functional>
#include <optional>

// Where the link's channel transfers run, the calls that wait on the line.
// Without one they run in place; the GUI runs them on a thread of their own
// and keeps its windows alive until they return.
class BlockingCallRunner {
public:
    virtual ~BlockingCallRunner() = default;

    // Runs `call` to its end and returns its result; nothing when it cannot
    // run now (another transfer is under way), which fails the transfer.
    virtual std::optional<int> Run(const std::function<int()>& call) = 0;
};
