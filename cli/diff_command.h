#pragma once

#include "command_outcome.h"

#include <cstdio>

class CCameraUnit;
struct Command;

// vrqctl diff FILE: reads from the camera every parameter of the settings
// file that a full write sends and that can be read back (rows sharing a
// register by the row written last, whose value the register keeps), and
// prints one line per difference:
//   INDEX<TAB>NAME<TAB>FILE-VALUE<TAB>CAMERA-VALUE[<TAB>FILE-TEXT<TAB>CAMERA-TEXT]
// with the panel's texts where the panel shows a unit. The parameters that
// cannot be read back are named once per run on standard error.
// With --json the differences are the outcome's result instead. kExitDone
// when the camera holds the file's values, kExitDiffers (a success all the
// same) when not, kExitFailed when the file or the camera fails (shown).
CommandOutcome RunDiff(const Command& command, CCameraUnit& camera, std::FILE* out);
