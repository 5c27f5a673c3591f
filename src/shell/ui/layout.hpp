#pragma once

namespace dudovevo {

// Where the main window's parts sit, in points. Fixed numbers keep the layout the same on every start.
inline constexpr float kTopBarHeight = 36.0f;
inline constexpr float kBottomBarHeight = 28.0f;
inline constexpr float kSidePanelWidth = 220.0f;

// The floating windows open here; the user may move them afterwards.
inline constexpr float kSettingsX = 232.0f;
inline constexpr float kSettingsY = 44.0f;
inline constexpr float kSettingsWidth = 860.0f;
inline constexpr float kSettingsHeight = 820.0f;
inline constexpr float kLogX = 232.0f;
inline constexpr float kLogY = 560.0f;
inline constexpr float kLogWidth = 860.0f;
inline constexpr float kLogHeight = 300.0f;

}  // namespace dudovevo
