#pragma once

#include "commands.h"
#include "options.h"

#include <functional>

// Runs a prepared command on every camera of `options` at once: each camera
// has its own camera unit and link, on its own thread. Every result line on
// standard output and every complaint on standard error starts with the
// camera's device; with --json each camera gives one object on one line.
// kExitDone only when every camera succeeded.
//
// Without --model each camera is asked for its model first; the cameras must
// all report the same one, and `prepareFor` then checks the command again
// against that model's table (kExitDone, or the status to end with).
int RunOnEveryCamera(const Options& options, Command command,
                     const std::function<int(int model, Command& command)>& prepareFor);

// The file that `save DIR/` writes for the camera on `device`: the device's
// name with everything but letters, digits, '.', '-' and '_' made '_', and the
// settings files' extension.
std::string SaveFileName(const std::string& device);

// Whether `path` names a folder (ends with '/', or is one): save and diff
// then take the file of each camera's own there.
bool NamesAFolder(const std::string& path);
