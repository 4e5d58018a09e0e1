#pragma once

// Ids of the framework's own texts in the string table.
namespace ShellStringId {
inline constexpr int kUntitled = 57345;
inline constexpr int kOpenTitle = 61440;
inline constexpr int kSaveAsTitle = 61441;
inline constexpr int kAllFilesFilter = 61442;
inline constexpr int kFailedToOpen = 61697;
inline constexpr int kFailedToSave = 61698;
inline constexpr int kSaveChanges = 61699;
inline constexpr int kUnexpectedFormat = 61705;
inline constexpr int kPortPane = 59142; // "COM8", the width of the port pane
} // namespace ShellStringId
