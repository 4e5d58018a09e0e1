#pragma once

#include "fault_set.h"
#include "result.h"

#include <string>
#include <string_view>

// Faults as command lines and environment variables name them:
//   silent | nak=N | corrupt=N | stray=HEX | stop-after=K | delay=MS |
//   reply-delay=MS | pace=BAUD | ignore-write=P[,P...]
// HEX is one to 16 bytes as pairs of hexadecimal digits ("06", "0615"); P is
// a parameter index, 0 to 128.

// `faults` with one more fault applied, or why the text is not understood.
Result<FaultSet> ApplyFault(std::string_view text, const FaultSet& faults);

// `faults` with a comma-separated list of faults applied, all or nothing.
// Empty items (an empty list, "a,,b") are skipped. Bare numbers after
// ignore-write=P add more parameters to it ("ignore-write=10,12,silent").
Result<FaultSet> ApplyFaultList(std::string_view list, FaultSet faults);

// One line per form, for usage texts.
const char* FaultGrammar();
