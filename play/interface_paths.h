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
// The main screen's header and pills, slid and faded by the game screen's controller.
inline constexpr const char* kStartButton = "Head/BtnStart";
inline constexpr const char* kStoreButton = "Head/BtnStore";
inline constexpr const char* kSignButton = "Head/BtnSign";
inline constexpr const char* kZhuanButton = "Head/BtnZhuan";
inline constexpr const char* kOnlineButton = "在线/按钮";
inline constexpr const char* kSetButton = "Head/BtnSet";
// A bare tap area over the level label; ten taps reveal kOpenButton, which opens the door.
inline constexpr const char* kDoorButton = "Level/Door";
inline constexpr const char* kOpenButton = "Head/Open";
inline constexpr const char* kCashGroup = "Cash";
inline constexpr const char* kPowerGroup = "PH";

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

// The stamina countdown under the stamina pill (canvas.json).
inline constexpr const char* kPowerCountdown = "PH/Time";

// The result screen (layer_success.json), below the layer's root: its card, the buttons, the
// multiplier text, and the sweep (its pointer and the groups of zones, each zone named by its
// multiplier).
inline constexpr std::string_view kSuccessLayout = "layer_success";
inline constexpr const char* kSuccessCard = "Card";
inline constexpr const char* kSuccessBackdrop = "Backdrop";
inline constexpr const char* kSuccessDouble = "Double";
inline constexpr const char* kSuccessDefault = "Default";
inline constexpr const char* kSuccessShare = "Share";
inline constexpr const char* kSuccessZoomText = "Double/Text";
inline constexpr const char* kSuccessSweep = "Rand";
inline constexpr const char* kSuccessPointer = "Rand/Pointer";

// The stamina window (layer_ph.json), below the layer's root.
inline constexpr std::string_view kPowerLayout = "layer_ph";
inline constexpr const char* kPowerFirstPanel = "First";
inline constexpr const char* kPowerRegularPanel = "Default";
inline constexpr const char* kPowerFreeButton = "First/BtnFree";
inline constexpr const char* kPowerFirstVideoButton = "First/BtnVideo";
inline constexpr const char* kPowerFirstCloseButton = "First/BtnClose";
inline constexpr const char* kPowerVideoButton = "Default/BtnVideo";
inline constexpr const char* kPowerCashButton = "Default/BtnCash";
inline constexpr const char* kPowerCloseButton = "Default/BtnClose";

// The skin store (layer_store.json): the preview of the skin, the page tabs, the pages (each a
// scroll view over a grid), the close button and the unlock panel with its three explanations;
// and the tile template (store_item.json) with the elements each tile finds below its root.
inline constexpr std::string_view kStoreLayout = "layer_store";
inline constexpr const char* kStorePreview = "Card/Preview";
inline constexpr const char* kStorePlayerPage = "Card/Pages/Player";
inline constexpr const char* kStoreBrickPage = "Card/Pages/Brick";
inline constexpr const char* kStorePageGrid = "Viewport/Content";
inline constexpr const char* kStorePlayerTab = "Card/Tabs/BtnPlayer";
inline constexpr const char* kStoreBrickTab = "Card/Tabs/BtnBrick";
inline constexpr const char* kStoreCloseButton = "Card/BtnClose";
inline constexpr const char* kStoreUnlock = "unlock_layer";
inline constexpr const char* kStoreUnlockClose = "unlock_layer/Panel/BtnClose";
inline constexpr const char* kStoreLevelTips = "unlock_layer/Panel/LevelTips";
inline constexpr const char* kStoreCashTips = "unlock_layer/Panel/CashTips";
inline constexpr const char* kStoreVideoTips = "unlock_layer/Panel/VideoTips";
inline constexpr const char* kStoreStarButton = "unlock_layer/Panel/CashTips/BtnStar";
inline constexpr const char* kStoreStarNeed = "unlock_layer/Panel/CashTips/BtnStar/star_need";
inline constexpr const char* kStoreShort = "unlock_layer/Panel/CashTips/uiCion";
inline constexpr const char* kStoreVideoButton = "unlock_layer/Panel/VideoTips/BtnVideo";
inline constexpr std::string_view kStoreItemLayout = "store_item";
inline constexpr const char* kItemProgressGroup = "Progress";
inline constexpr const char* kItemProgress = "Progress/Progress";
inline constexpr const char* kItemBack = "back";
inline constexpr const char* kItemShow = "Item";
inline constexpr const char* kItemFog = "Fog";
inline constexpr const char* kItemVideoGroup = "Video";
inline constexpr const char* kItemVideo = "Video/Text";
inline constexpr const char* kItemStarGroup = "Star";
inline constexpr const char* kItemStar = "Star/Text";

// The settings panel (layer_set_layer.json): rows that switch a flag, their state icons, and the
// card the entry and exit clips move.
inline constexpr std::string_view kSetLayout = "layer_set_layer";
inline constexpr const char* kPanelCard = "Panel";
inline constexpr const char* kSetMusicButton = "Panel/Music";
inline constexpr const char* kSetSoundButton = "Panel/Sound";
inline constexpr const char* kSetVibrateButton = "Panel/Vibrate";
inline constexpr const char* kSetMusicState = "Panel/Music/State";
inline constexpr const char* kSetSoundState = "Panel/Sound/State";
inline constexpr const char* kSetVibrateState = "Panel/Vibrate/State";
inline constexpr const char* kSetCloseButton = "Panel/BtnClose";

// The developer's level door (layer_door.json).
inline constexpr std::string_view kDoorLayout = "layer_door";
inline constexpr const char* kDoorField = "InputField";
inline constexpr const char* kDoorFieldText = "InputField/Text";
inline constexpr const char* kDoorFieldPlaceholder = "InputField/Placeholder";
inline constexpr const char* kDoorLevelButton = "BtnLevel";
inline constexpr const char* kDoorMoneyButton = "BtnMoney";
inline constexpr const char* kDoorHideButton = "BtnHide";

// The full-screen reward dialog, a template (full_screen_get.json), and the coin that flies
// from it (coin.json) to the currency counter's icon.
inline constexpr std::string_view kDialogLayout = "full_screen_get";
inline constexpr const char* kDialogIcon = "Panel/Icon";
inline constexpr const char* kDialogRaw = "Panel/Raw";
inline constexpr const char* kDialogCount = "Panel/Count";
inline constexpr const char* kDialogCloseButton = "Panel/BtnClose";
inline constexpr std::string_view kCoinLayout = "coin";
inline constexpr const char* kCashIcon = "Cash/Icon";

struct LookedUp {
  std::string_view layout;
  std::string_view path;  // below the layout's root
};
inline constexpr LookedUp kLookedUp[] = {
    {kCanvasLayout, kLevelLabel},
    {kCanvasLayout, kCashCount},
    {kCanvasLayout, kPowerCount},
    {kCanvasLayout, kSkipButton},
    {kCanvasLayout, kRestartButton},
    {kCanvasLayout, kStepCounter},
    {kCanvasLayout, kStepHolder},
    {kCanvasLayout, kStepCount},
    {kCanvasLayout, kRocker},
    {kCanvasLayout, kRockerBase},
    {kCanvasLayout, kRockerKnob},
    {kCanvasLayout, kLayers},
    {kCanvasLayout, kStartButton},
    {kCanvasLayout, kStoreButton},
    {kCanvasLayout, kSignButton},
    {kCanvasLayout, kZhuanButton},
    {kCanvasLayout, kOnlineButton},
    {kCanvasLayout, kSetButton},
    {kCanvasLayout, kDoorButton},
    {kCanvasLayout, kOpenButton},
    {kCanvasLayout, kCashGroup},
    {kCanvasLayout, kPowerGroup},
    {kStepLayout, kStepVideoButton},
    {kStepLayout, kStepCloseButton},
    {kCanvasLayout, kPowerCountdown},
    {kSuccessLayout, kSuccessCard},
    {kSuccessLayout, kSuccessBackdrop},
    {kSuccessLayout, kSuccessDouble},
    {kSuccessLayout, kSuccessDefault},
    {kSuccessLayout, kSuccessShare},
    {kSuccessLayout, kSuccessZoomText},
    {kSuccessLayout, kSuccessSweep},
    {kSuccessLayout, kSuccessPointer},
    {kPowerLayout, kPowerFreeButton},
    {kPowerLayout, kPowerFirstVideoButton},
    {kPowerLayout, kPowerFirstCloseButton},
    {kPowerLayout, kPowerVideoButton},
    {kPowerLayout, kPowerCashButton},
    {kPowerLayout, kPowerCloseButton},
    {kStoreLayout, kStorePreview},
    {kStoreLayout, kStorePlayerPage},
    {kStoreLayout, kStoreBrickPage},
    {kStoreLayout, std::string_view("Card/Pages/Player/Viewport/Content")},
    {kStoreLayout, std::string_view("Card/Pages/Brick/Viewport/Content")},
    {kStoreLayout, kStorePlayerTab},
    {kStoreLayout, kStoreBrickTab},
    {kStoreLayout, kStoreCloseButton},
    {kStoreLayout, kStoreUnlock},
    {kStoreLayout, kStoreUnlockClose},
    {kStoreLayout, kStoreLevelTips},
    {kStoreLayout, kStoreCashTips},
    {kStoreLayout, kStoreVideoTips},
    {kStoreLayout, kStoreStarButton},
    {kStoreLayout, kStoreStarNeed},
    {kStoreLayout, kStoreShort},
    {kStoreLayout, kStoreVideoButton},
    {kStoreItemLayout, kItemProgress},
    {kStoreItemLayout, kItemBack},
    {kStoreItemLayout, kItemShow},
    {kStoreItemLayout, kItemFog},
    {kStoreItemLayout, kItemVideo},
    {kStoreItemLayout, kItemStar},
    // The widgets.
    {kSetLayout, kPanelCard},
    {kSetLayout, kSetMusicButton},
    {kSetLayout, kSetSoundButton},
    {kSetLayout, kSetVibrateButton},
    {kSetLayout, kSetMusicState},
    {kSetLayout, kSetSoundState},
    {kSetLayout, kSetVibrateState},
    {kSetLayout, kSetCloseButton},
    {kDoorLayout, kDoorField},
    {kDoorLayout, kDoorFieldText},
    {kDoorLayout, kDoorLevelButton},
    {kDoorLayout, kDoorHideButton},
    {kDoorLayout, kDoorMoneyButton},
    {kDoorLayout, kDoorFieldPlaceholder},
    {kDialogLayout, kPanelCard},
    {kDialogLayout, kDialogIcon},
    {kDialogLayout, kDialogRaw},
    {kDialogLayout, kDialogCount},
    {kDialogLayout, kDialogCloseButton},
    {kCoinLayout, ""},
    {kCanvasLayout, kCashIcon},
};

}  // namespace pondrix::ui_paths
