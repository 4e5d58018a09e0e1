/*
 * Performs the command menu's register transfers row by row. Each row operation reads the row's
 * boxes through the view, checks them, sends or exchanges a payload over the link, and reports an
 * outcome. The all-rows forms run one operation down the 32 rows and update the progress after
 * each row.
 */
#include "register_rows.h"

#include "register_payload.h"
#include "service_link.h"
#include "user_notifier.h"

namespace {

using RowOperation = RowOutcome (*)(ServiceLink&, RegisterRowsView&, RegisterMode, RegisterArea,
                                    int);

// Stops at the first rejected input, before updating the progress, but keeps going after a link
// failure. For example, a bad address in row 4 gives five outcomes and leaves the progress at 4 of
// 32.
std::vector<RowOutcome> AllRows(RowOperation operation, ServiceLink& link, RegisterRowsView& view,
                                RegisterMode mode, RegisterArea area) {
    std::vector<RowOutcome> outcomes;
    for (int row = 0; row < kRowsPerPage; ++row) {
        outcomes.push_back(operation(link, view, mode, area, row));
        if (outcomes.back() == RowOutcome::InputRejected) {
            break;
        }
        CurrentNotifier().SetProgress(row + 1, kRowsPerPage);
    }
    return outcomes;
}

RowOutcome Rejected(RegisterRowsView& view, RowInput input) {
    view.ShowInputMessage(RowInputMessage(input));
    return RowOutcome::InputRejected;
}

} // namespace

RowOutcome WriteRow(ServiceLink& link, RegisterRowsView& view, RegisterMode mode, RegisterArea area,
                    int row) {
    const std::string address = view.AddressText(row);
    const std::string data = view.DataText(row);
    const RowInput input = CheckWriteInput(area, address, data);
    if (input != RowInput::Valid) {
        return Rejected(view, input);
    }
    // WritePayload repeats the check that has just passed, so it has a value here.
    if (link.Send(*WritePayload(mode, area, address, data)) < 0) {
        link.ShowLastError();
        return RowOutcome::LinkFailed;
    }
    return RowOutcome::Transferred;
}

RowOutcome ReadRow(ServiceLink& link, RegisterRowsView& view, RegisterMode mode, RegisterArea area,
                   int row) {
    const std::string address = view.AddressText(row);
    const RowInput input = CheckReadInput(address);
    if (input != RowInput::Valid) {
        return Rejected(view, input);
    }
    std::string reply;
    if (link.SendReceive(*ReadPayload(mode, area, address), reply) < 0) {
        link.ShowLastError();
        return RowOutcome::LinkFailed;
    }
    // The data box changes only after a successful exchange.
    view.SetDataText(row, ReplyDataText(area, reply));
    return RowOutcome::Transferred;
}

std::vector<RowOutcome> WriteAllRows(ServiceLink& link, RegisterRowsView& view, RegisterMode mode,
                                     RegisterArea area) {
    return AllRows(WriteRow, link, view, mode, area);
}

std::vector<RowOutcome> ReadAllRows(ServiceLink& link, RegisterRowsView& view, RegisterMode mode,
                                    RegisterArea area) {
    return AllRows(ReadRow, link, view, mode, area);
}
