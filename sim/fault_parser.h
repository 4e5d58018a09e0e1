#pragma once

#include "fault_set.h"

#include <string>
#include <string_view>

// Faults as command lines and environment variables name them:
//   silent | nak=N | corrupt=N | stray=HEX | stop-after=K | delay=MS |
//   reply-delay=MS | pace=BAUD | ignore-write=P[,P...]
// HEX is one to 16 bytes as pairs of hexadecimal digits ("06", "0615"); P is
// a parameter index, 0 to 128.

// Applies one fault to `faults`. On a text it does not understand it returns
// false, leaves `faults` as it was and says why in `error`.
bool ApplyFault(std::string_view text, FaultSet& faults, std::string& error);

// Applies a comma-separated list of faults, all or nothing. Empty items (an
// empty list, "a,,b") are skipped. Bare numbers after ignore-write=P add
// more parameters to it ("ignore-write=10,12,silent").
bool ApplyFaultList(std::string_view list, FaultSet& faults, std::string& error);

// One line per form, for usage texts.
const char* FaultGrammar();
