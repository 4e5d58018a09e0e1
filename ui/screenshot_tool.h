#pragma once

#include <QString>
#include <functional>

class QDir;
class QPixmap;
class TemplateDialog;

// What the screenshot programs share. Each is `PROGRAM OUTDIR` and renders
// its windows without a display.

// Writes `picture` as `name` in `folder` and prints the path written; false,
// after saying why on stderr, when it cannot.
bool SaveScreenshot(const QPixmap& picture, const QDir& folder, const QString& name);

// Creates and shows `dialog`, then saves it as `name` in `folder`.
bool SaveDialogScreenshot(TemplateDialog& dialog, const QDir& folder, const QString& name);

// Runs a screenshot program: takes OUTDIR from the command line (created when
// missing), runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, and lets `shoot` write the files. Returns the exit status: 0
// when `shoot` wrote every file, 1 otherwise, 2 for a wrong command line.
int RunScreenshotProgram(int argc, char** argv, const std::function<bool(const QDir&)>& shoot);
