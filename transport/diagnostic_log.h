#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The diagnostic log a field engineer switches on with
// VRQ_DEBUG=CATEGORY,... (or "all"): time-stamped lines on standard error
// about what the program does with its lines, apart from the camera's bytes
// (the wire trace shows those).
enum class DebugCategory { Transport, Rfc2217, Serial, Profile, Ports };

// "transport", "rfc2217", "serial", "profile", "ports".
const char* DebugCategoryName(DebugCategory category);

// Whether VRQ_DEBUG names `category` (read once, at the first question).
bool DebugEnabled(DebugCategory category);

// Writes "HH:MM:SS.mmm vrq.CATEGORY: TEXT" when the category is on. Build
// costly texts only under DebugEnabled().
void DebugLine(DebugCategory category, const std::string& text);

// A program with a logging system of its own (the GUI's Qt logging
// categories) takes the lines there instead; an empty function gives them
// back to standard error.
using DebugSink = std::function<void(DebugCategory category, const std::string& text)>;
void SetDebugSink(DebugSink sink);

// Milliseconds since the epoch, and their local time of day "HH:MM:SS.mmm".
std::int64_t EpochMs();
std::string TimeOfDay(std::int64_t epochMs);

// Reads VRQ_DEBUG again (for tests that change it).
void ReloadDebugCategories();
