#pragma once

// Resource ids shared by the core and the user interface.
namespace StringId {
inline constexpr int kDocumentTypes = 128;
inline constexpr int kAppTitle = 57344;
inline constexpr int kCompanyKey = 57346;
inline constexpr int kUploading = 62000;
inline constexpr int kSending = 62001;
inline constexpr int kReady = 62002;
inline constexpr int kFileTypeMismatch = 62100;
inline constexpr int kErrorFrame = 62127;
} // namespace StringId
