#pragma once

// The child paths that code looks up in the interface layouts (assets/Pondrix/UI), in one place:
// composition and components use these names, and a test walks every one of them in the shipped
// layouts, so a renamed element fails a test instead of a player's tap.

#include <string_view>

namespace pondrix::ui_paths {

// The canvas: canvas.json, root "Canvas".
inline constexpr std::string_view kCanvasLayout = "canvas";
inline constexpr const char* kLevelLabel = "Level/Label";
inline constexpr const char* kCashCount = "Cash/Amount";
inline constexpr const char* kPowerCount = "PH/Amount";
inline constexpr const char* kSkipButton = "Head/BtnSkip";
inline constexpr const char* kRestartButton = "Head/BtnRestart";
inline constexpr const char* kStepCounter = "Step";
inline constexpr const char* kStepHolder = "Step/Counter";
inline constexpr const char* kStepCount = "Step/Counter/Count";
inline constexpr const char* kRocker = "Rocker";
inline constexpr const char* kRockerBase = "Rocker/Background";
inline constexpr const char* kRockerKnob = "Rocker/Background/Handle";
inline constexpr const char* kLayers = "Layers";

// The layers, one file each, built under kLayers in this order; each file's root is the layer
// (its name is the layer table's child name).
struct LayerFile {
  std::string_view layout;
  std::string_view layer;
};
inline constexpr LayerFile kLayerFiles[] = {
    {"layer_store", "Store"},        {"layer_loading", "Loading"},    {"layer_success", "Success"},
    {"layer_failed", "Failed"},      {"layer_skip_game", "SkipGame"}, {"layer_get_star", "GetStar"},
    {"layer_set_layer", "SetLayer"}, {"layer_door", "Door"},          {"layer_ph", "PH"},
    {"layer_step", "Step"},
};

// The out-of-steps window (layer_step.json), below the layer's root.
inline constexpr std::string_view kStepLayout = "layer_step";
inline constexpr const char* kStepVideoButton = "Card/BtnVideo";
inline constexpr const char* kStepCloseButton = "Card/BtnClose";

struct LookedUp {
  std::string_view layout;
  std::string_view path;  // below the layout's root
};
inline constexpr LookedUp kLookedUp[] = {
    {kCanvasLayout, kLevelLabel},    {kCanvasLayout, kCashCount},     {kCanvasLayout, kPowerCount},
    {kCanvasLayout, kSkipButton},    {kCanvasLayout, kRestartButton}, {kCanvasLayout, kStepCounter},
    {kCanvasLayout, kStepHolder},    {kCanvasLayout, kStepCount},     {kCanvasLayout, kRocker},
    {kCanvasLayout, kRockerBase},    {kCanvasLayout, kRockerKnob},    {kCanvasLayout, kLayers},
    {kStepLayout, kStepVideoButton}, {kStepLayout, kStepCloseButton},
};

}  // namespace pondrix::ui_paths
