#pragma once

#include "command_menu_model.h"

#include <string>
#include <vector>

class ServiceLink;

// The 32 rows of the command menu as its window shows them: the texts of
// each row's address and data boxes, and the box that reports rejected input.
class RegisterRowsView {
public:
    virtual ~RegisterRowsView() = default;

    virtual std::string AddressText(int row) const = 0;
    virtual std::string DataText(int row) const = 0;
    virtual void SetDataText(int row, const std::string& text) = 0;

    // The application-titled message box with the exclamation icon.
    virtual void ShowInputMessage(const char* text) = 0;
};

enum class RowOutcome {
    Transferred,   // sent (and for a read, the data box shows the reply)
    InputRejected, // the input message was shown, nothing sent
    LinkFailed,    // the link's error was shown, the boxes unchanged
};

// Row `row`'s "W": checks address then data, sends the write payload.
RowOutcome WriteRow(ServiceLink& link, RegisterRowsView& view, RegisterMode mode, RegisterArea area,
                    int row);

// Row `row`'s "R": checks the address, reads and shows the reply's leading
// 4 or 2 characters in the data box.
RowOutcome ReadRow(ServiceLink& link, RegisterRowsView& view, RegisterMode mode, RegisterArea area,
                   int row);

// "WRITE" and "READ": rows 0 to 31 in order as their buttons would handle
// them. The first rejected row ends the run (later rows are not sent); a row
// whose transfer fails has its error shown and the run goes on. Returns the
// outcome of every row handled, in order.
std::vector<RowOutcome> WriteAllRows(ServiceLink& link, RegisterRowsView& view, RegisterMode mode,
                                     RegisterArea area);
std::vector<RowOutcome> ReadAllRows(ServiceLink& link, RegisterRowsView& view, RegisterMode mode,
                                    RegisterArea area);
