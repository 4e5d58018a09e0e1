#pragma once

// Scroll-bar notification codes, in the order of the platform's scroll
// messages: what a slider reports to the window that holds it.
namespace ScrollCode {
inline constexpr int kLineUp = 0;        // arrow up or left: one step back
inline constexpr int kLineDown = 1;      // arrow down or right: one step on
inline constexpr int kPageUp = 2;        // trough before the thumb
inline constexpr int kPageDown = 3;      // trough after the thumb
inline constexpr int kThumbPosition = 4; // the thumb was released (with its position)
inline constexpr int kThumbTrack = 5;    // the thumb is being dragged (with its position)
inline constexpr int kTop = 6;           // Home key
inline constexpr int kBottom = 7;        // End key
inline constexpr int kEndScroll = 8;     // the mouse button or key was let go
} // namespace ScrollCode
