#pragma once

#include "dialog_template.h"

#include <string>

// The texts of Compare with Camera, in the language the command menu takes.
struct CompareTexts {
    const char* title;
    const char* tableName; // what a screen reader announces for the table
    const char* parameterColumn;
    const char* documentColumn;
    const char* cameraColumn;
    const char* writeDifferences;
    const char* takeCameraValues;
    const char* close;
    const char* sameSettings;
    const char* notTaken; // heads the list of values the camera did not keep
};

const CompareTexts& CompareTextsIn(TemplateLanguage language);

// A button's text without its mnemonic mark: "&Close" is "Close",
// "閉じる(&C)" is "閉じる".
std::string WithoutMnemonic(const std::string& text);
