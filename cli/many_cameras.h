#pragma once

#include "commands.h"
#include "options.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Checks a command line against the table of `model` (the one the cameras
// reported) and fills `command`: kExitDone, or the status to end with after
// the reason was shown.
using PrepareForModel =
    std::function<int(int model, const std::vector<std::string>& words, Command& command)>;

// Runs a prepared command on every camera of `options` at once: each camera
// has its own camera unit and link, on its own thread. Every result line on
// standard output and every complaint on standard error starts with the
// camera's device; with --json each camera gives one answer on one line.
// kExitDone only when every camera succeeded.
//
// Without --model each camera is asked for its model first; the cameras must
// all report the same one, and `prepareFor` then checks the command again
// against that model's table.
int RunOnEveryCamera(const Options& options, Command command, const PrepareForModel& prepareFor);

// Whether `path` names a folder (ends with '/', or is one): save and diff
// then take the file of each camera's own there.
bool NamesAFolder(const std::string& path);

// `vrqctl batch`: the commands of `input`, one a line, as words or as a JSON
// object {"cmd": "get", "args": ["GAIN"]}, each run on every camera over
// lines opened once, each camera's answer one JSON line on standard output.
// A failed command does not end the batch; the end of input does. kExitDone
// only when every command succeeded on every camera.
int RunBatch(const Options& options, std::FILE* input, const PrepareForModel& prepareFor);
