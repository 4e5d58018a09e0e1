#pragma once

#include "command_outcome.h"

#include <cstdio>
#include <optional>
#include <string>

// One line of vrqctl's --json output: what one command did on one camera,
// the same for one camera or many, for every command:
//   {"device":"/dev/ttyUSB0","ok":true,"result":{...}}
//   {"device":"COM2","ok":false,"error":{"code":5,"message":"...","detail":"..."}}
// `device` is null for what concerns no camera: a command that opens none
// (show, ports), or a command line refused before any camera was opened.
// The schema vrqctl-output.schema.json describes every result.
Json CameraAnswer(const std::optional<std::string>& device, const Json& result);
Json CameraAnswer(const std::optional<std::string>& device, const CameraError& failure,
                  const Json& details = {});

// The answer for `outcome` on `device`; `failure` is read only after a failure.
Json CameraAnswer(const std::optional<std::string>& device, const CommandOutcome& outcome,
                  const CameraError& failure);

// `answer` on one line of `out`, flushed, so that a script reading a pipe
// has each answer as soon as it is known.
void PrintAnswer(const Json& answer, std::FILE* out = stdout);
