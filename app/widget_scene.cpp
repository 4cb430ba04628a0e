/*
 * Attaches behaviour to interface objects that the layouts have already built. add_widgets runs
 * the whole setup and calls one helper per panel; the helpers add a component and use `wire` to
 * tie its methods to buttons by path. The click callbacks hold handles and test them before each
 * use. The "ResourcesController" and "Zorvane" objects must exist before the call, because they
 * are looked up once and passed over if absent.
 */
#include "app/widget_scene.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/design_values.h"
#include "framework/zorvane.h"
#include "map/resources_controller.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "ui/coin_animation.h"
#include "ui/dialog.h"
#include "ui/door_helper.h"
#include "ui/layer_group.h"
#include "ui/panel_animation_clips.h"
#include "ui/set_layer_helper.h"

namespace pondrix::app {
namespace {

// The laid-out Button at `path` with `fn` added to its click (the shipped layouts are checked to
// have every path looked up here).
engine::Button* wire(engine::GameObject& root, const char* path, std::function<void()> fn) {
  // A missing button is logged and answered with null, so the caller's other buttons still get
  // wired.
  engine::Button* button = ui_control<engine::Button>(root, path).get();
  if (!button) {
    engine::log_error("widgets: no button \"" + std::string(path) + "\" in \"" + root.name() +
                      "\"");
    return nullptr;
  }
  // An empty function is not added, since calling an empty std::function throws.
  if (fn) button->on_click.add_listener(std::move(fn));
  return button;
}

// Shared by the settings layer and the reward dialog template; the door gets no animator here.
void add_panel_animator(engine::GameObject& panel) {
  auto& animator = panel.add_component<engine::Animator>();
  animator.set_clips(build_panel_animation_clips({ui_paths::kPanelCard}));
  // Panels come and go at the same pace while the game is paused.
  animator.unscaled_time = true;
}

void add_settings(engine::GameObject& layer, const engine::UiLibrary& ui) {
  add_panel_animator(layer);
  auto& panel = layer.add_component<SetLayerHelper>();
  panel.m_type = SettingType::切换纹理;
  // The order matters: the "on" sprite comes first, the "off" sprite second.
  panel.state_show = {ui.sprites().find("icon_toggle_on"), ui.sprites().find("icon_toggle_off")};
  panel.music_state = ui_control<engine::Image>(layer, ui_paths::kSetMusicState);
  panel.sound_state = ui_control<engine::Image>(layer, ui_paths::kSetSoundState);
  panel.vibrate_state = ui_control<engine::Image>(layer, ui_paths::kSetVibrateState);
  // The callbacks stay in the buttons' click lists after this function returns, so they capture a
  // handle they can test rather than a reference to the panel.
  const engine::Handle<SetLayerHelper> p(panel);
  wire(layer, ui_paths::kSetMusicButton, [p] {
    if (p) p->on_click_music_state();
  });
  wire(layer, ui_paths::kSetSoundButton, [p] {
    if (p) p->on_click_sound_state();
  });
  wire(layer, ui_paths::kSetVibrateButton, [p] {
    if (p) p->on_click_vibrate_state();
  });
  // The callback is added inside the condition; the mark below is then set only if the button was
  // found.
  if (auto* close = wire(layer, ui_paths::kSetCloseButton, [p] {
        if (p) p->on_click_close();
      })) {
    close->back_button = true;
  }
}

void add_door(engine::GameObject& layer) {
  auto& door = layer.add_component<DoorHelper>();
  const engine::Handle<DoorHelper> d(door);
  wire(layer, ui_paths::kDoorLevelButton, [d] {
    if (d) d->on_click_level();
  });
  wire(layer, ui_paths::kDoorMoneyButton, [d] {
    if (d) d->on_click_money();
  });
  // The hide button has no behaviour of its own; the layer closes beside it.
  const engine::Handle<engine::GameObject> self(layer);
  // The door reacts first, then the layer is switched off. The two handles are tested separately,
  // so the layer still closes if the door component is gone.
  wire(layer, ui_paths::kDoorHideButton, [d, self] {
    if (d) d->on_click_hide();
    if (self) self->set_active(false);
  });
}

// The dialog template the hub copies for every reward.
engine::GameObject& add_dialog_template(engine::Scene& scene, const engine::UiLibrary& ui) {
  engine::GameObject& root = ui.layout(ui_paths::kDialogLayout)->build_template(scene);
  add_panel_animator(root);
  auto& dialog = root.add_component<Dialog>();
  dialog.show_item_spr = ui_control<engine::Image>(root, ui_paths::kDialogIcon);
  dialog.show_item_raw = ui_control<engine::RawImage>(root, ui_paths::kDialogRaw);
  dialog.count = ui_control<engine::Text>(root, ui_paths::kDialogCount);
  // The dialog binds the click itself in each copy.
  dialog.close_button = ui_control<engine::Button>(root, ui_paths::kDialogCloseButton);
  return root;
}

// A developer's view of a panel before the main screen can open it.
class DevPanelOpener : public engine::Component {
 public:
  // Read by open(): "settings", "door", "store" or "reward". Other text opens nothing and logs
  // nothing.
  std::string panel;
  engine::Handle<engine::GameObject> coin;
  engine::Handle<engine::GameObject> cash_icon;
  engine::Sprite gift;

 protected:
  void on_start() override {
    // The hub and layer group are looked up in open(), after this one-second delay, so they need
    // not exist yet when the component starts.
    invoke(1.0, [this] { open(); });
  }

 private:
  void open() {
    LayerGroup* layers = LayerGroup::Instance();
    if (panel == "settings" && layers) layers->open_layer("Set");
    if (panel == "door" && layers) layers->open_layer("Door");
    if (panel == "store" && layers) layers->open_layer("Store");
    if (panel == "reward") {
      if (Zorvane* hub = Zorvane::Instance()) {
        // The 100 coins are added by the callback, not by this call, and the callback asks for the
        // hub again instead of keeping the pointer. The "x100" label and the amount are separate
        // literals and have to be changed together.
        hub->full_screen_show_get(gift, "x100", cash_icon.get(), coin.get(), true, [] {
          if (Zorvane* h = Zorvane::Instance()) h->player_data.add_default_currency(100, true);
        });
      }
    }
  }
};

}  // namespace

void add_widgets(engine::Scene& scene, engine::GameObject& canvas, std::string_view dev_open) {
  const engine::UiLibrary& ui = game_ui();

  // Over everything else on the canvas; it takes no presses.
  engine::GameObject& coins = canvas.create_child("CoinAnimation");
  coins.add_component<engine::RectTransform>().stretch();
  coins.add_component<CoinAnimation>().set_design(design_values().coin_flight);
  engine::GameObject& coin = ui.layout(ui_paths::kCoinLayout)->build_template(scene);

  engine::GameObject& dialog = add_dialog_template(scene, ui);
  // Without this object the dialog template is still built, but nothing receives it.
  if (engine::GameObject* registry = scene.find("ResourcesController")) {
    if (auto* resources = registry->get_component<ResourcesController>()) {
      resources->full_screen_get = dialog;
    }
  }
  if (engine::GameObject* hub = scene.find("Zorvane")) {
    if (auto* z = hub->get_component<Zorvane>()) z->canvas = canvas;
  }

  if (engine::GameObject* layers = canvas.find(ui_paths::kLayers)) {
    // The settings object is looked up as "SetLayer", while DevPanelOpener passes "Set" to
    // open_layer; for the door both names are "Door".
    if (engine::GameObject* set = layers->find("SetLayer")) add_settings(*set, ui);
    if (engine::GameObject* door = layers->find("Door")) add_door(*door);
  }

  if (!dev_open.empty()) {
    auto& opener = scene.create_object("DevPanelOpener").add_component<DevPanelOpener>();
    // Copied into a string because open() reads it a second after start, when the characters
    // behind the caller's view may be gone. The same delay is why these fields can be filled after
    // the component is added.
    opener.panel = std::string(dev_open);
    opener.coin = coin;
    opener.cash_icon = ui_object(canvas, ui_paths::kCashIcon);
    opener.gift = ui.sprites().find("coin_big");
  }
}

}  // namespace pondrix::app
