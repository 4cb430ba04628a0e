#include "app/extra_panels_scene.h"

#include <string>

#include "app/dev_reward_panel.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "play/game_data.h"
#include "rewards/capture_screens.h"
#include "rewards/game_online.h"
#include "rewards/new_reward_box.h"
#include "rewards/plan_manager.h"
#include "rewards/quick_click.h"
#include "rewards/tips_ui.h"
#include "rewards/touch_co.h"
#include "rewards/ui_enter_extend.h"

namespace pondrix::app {
namespace {

// The layouts (assets/Pondrix/UI), each root named after its component, each designer-set
// element after its field.
constexpr const char* kDevPanelsLayout = "dev_panels";
constexpr const char* kRewardBoxLayout = "new_reward_box";
constexpr const char* kOnlineLayout = "game_online";
constexpr const char* kQuickClickLayout = "quick_click";
constexpr const char* kEnterExtendLayout = "ui_enter_extend";
constexpr const char* kShareLayout = "capture_screens";
constexpr const char* kTipLayout = "tips_ui";
constexpr const char* kAboutLayout = "about_co";
// The one panel of the test panel's list that sits on the main screen, under the layers.
constexpr std::string_view kMainScreenPanel = "GameOnline";
// The root of the full-screen layers on the canvas.
constexpr const char* kLayersRoot = "Layers";
// The level door's layer, and its button that opens the test panel.
constexpr const char* kDoorLayer = "Layers/Door";
// The level door's button that opens the test panel.
constexpr const char* kDoorPanelsButton = "Layers/Door/BtnPanels";

// With a parent the tree is built in place under it; with null it is built as a template, as for
// the about panel and the tip. Null is returned only for a missing layout, after logging it.
engine::GameObject* build(engine::Scene& scene, engine::GameObject* parent, const char* name) {
  const engine::Layout* layout = game_ui().layout(name);
  if (!layout) {
    engine::log_error(std::string("interface layout \"") + name + "\" is missing");
    return nullptr;
  }
  return parent ? &layout->build(scene, parent) : &layout->build_template(scene);
}

// Lets a layout supply a sprite through one of its own images; without an Image at the path the
// sprite is empty.
engine::Sprite sprite_of(const engine::GameObject& root, const char* path) {
  const auto image = ui_control<engine::Image>(root, path);
  return image ? image->sprite : engine::Sprite{};
}

// A close the panel's interface declares that its component does not bind itself.
void close_by(engine::GameObject& root, const char* path) {
  if (auto button = ui_control<engine::Button>(root, path)) {
    // The listener keeps a handle, not a reference, and tests it on each press, so it does nothing
    // once the panel is destroyed. The sound is optional: without a manager the panel still
    // closes.
    button->on_click.add_listener([self = engine::Handle<engine::GameObject>(root)] {
      if (PlanManager* p = PlanManager::Instance()) p->ClikButtonSound();
      if (self) self->set_active(false);
    });
  }
}

void add_reward_box(engine::GameObject& root, PlanManager& plan) {
  auto& box = root.add_component<NewRewardBox>();
  box._ButtonBack = ui_control<engine::Button>(root, "Panel/_ButtonBack");
  box._ButtonVideo1 = ui_control<engine::Button>(root, "Panel/_ButtonVideo1");
  box._ButtonVideo3 = ui_control<engine::Button>(root, "Panel/_ButtonVideo3");
  box.ContentObject = ui_object(root, "Panel/ContentObject");
  box._TextNum = ui_object(root, "Panel/_TextNum");
  box._delog = ui_object(root, "Panel/_delog");
  // The closed picture is read from the first box and the open one from a separate element, so
  // changing either image in the layout changes what the component uses.
  box._CloseSprite = sprite_of(root, "Panel/ContentObject/Box0/Picture");
  box._OpenSprite = sprite_of(root, "Panel/OpenSprite");
  plan._RewardBox = engine::Handle<RewardBoxPanel>(box);
}

// The icon and the reward dialog are siblings under the root, so the icon's paths have no "Panel"
// part and hiding the dialog leaves the icon in place.
void add_online(engine::GameObject& root, PlanManager& plan) {
  auto& online = root.add_component<GameOnline>();
  online._BUttonIcon = ui_control<engine::Button>(root, "_BUttonIcon");
  online._CDImage = ui_control<engine::Image>(root, "_BUttonIcon/_CDImage");
  online._rewardText = ui_control<engine::Text>(root, "_BUttonIcon/_rewardText");
  online._RewardDelog = ui_object(root, "_RewardDelog");
  online._TextDelog = ui_control<engine::Text>(root, "_RewardDelog/Panel/_TextDelog");
  online._ButtonGet = ui_control<engine::Button>(root, "_RewardDelog/Panel/_ButtonGet");
  online._ButtonVideo = ui_control<engine::Button>(root, "_RewardDelog/Panel/_ButtonVideo");
  online._FxObject = ui_object(root, "_RewardDelog/Panel/_FxObject");
  plan._GameOnline = engine::Handle<OnlinePanel>(online);
}

// The online icon belongs to the main screen, so every full-screen layer opened over the main
// screen (the store, the result screen, the stamina window) must cover it: drawn, and hit, before
// the layers' root.
void place_under_layers(engine::GameObject& canvas, engine::GameObject& root) {
  if (const engine::GameObject* layers = canvas.find(kLayersRoot)) {
    root.set_sibling_index(layers->sibling_index());
  } else {
    engine::log_warning("game scene: no layers root; the online icon is drawn over every layer");
  }
}

void add_quick_click(engine::GameObject& root, PlanManager& plan) {
  auto& quick = root.add_component<QuickClick>();
  quick._Image = ui_control<engine::Image>(root, "Panel/_Image");
  quick._ButtonClick = ui_control<engine::Button>(root, "Panel/_ButtonClick");
  quick._videoIcon = ui_object(root, "Panel/_ButtonClick/_videoIcon");
  // QuickClick is given no back button among its references, so the close is bound here.
  close_by(root, "Panel/_ButtonBack");
  plan._QuickClick = engine::Handle<QuickClickPanel>(quick);
}

void add_enter_extend(engine::GameObject& root, PlanManager& plan) {
  auto& offer = root.add_component<UIEnterExtend>();
  offer._ButtonBack = ui_control<engine::Button>(root, "Panel/_ButtonBack");
  offer._ButtonVideo = ui_control<engine::Button>(root, "Panel/_ButtonVideo");
  offer._RawImage = ui_control<engine::RawImage>(root, "Panel/_RawImage");
  offer._Toggles = ui_control<engine::Toggle>(root, "Panel/_Toggles");
  plan._EnterExtend = engine::Handle<EnterExtendPanel>(offer);
}

void add_share(engine::GameObject& root, PlanManager& plan) {
  auto& share = root.add_component<CaptureScreens>();
  share._ButtonBack = ui_control<engine::Button>(root, "Panel/_ButtonBack");
  share._ButtonVideo = ui_control<engine::Button>(root, "Panel/_ButtonVideo");
  share._RawImage = ui_control<engine::RawImage>(root, "Panel/_RawImage");
  plan._CaptureScreens = engine::Handle<CaptureScreensPanel>(share);
}

void add_dev_panels(engine::Scene& scene, engine::GameObject& canvas, engine::GameObject& root,
                    std::string_view dev_open) {
  for (std::string_view name : DevRewardPanel::kPanels) {
    const std::string path = "Panel/Open" + std::string(name);
    if (auto button = ui_control<engine::Button>(root, path)) {
      button->on_click.add_listener(
          [panel = std::string(name), self = engine::Handle<engine::GameObject>(root),
           door = engine::Handle<engine::GameObject>(canvas.find(kDoorLayer))] {
            // The online icon belongs to the main screen, under every layer and panel: the test
            // panel and the door it was opened from step aside so the icon can be seen and tapped.
            if (panel == kMainScreenPanel) {
              if (self) self->set_active(false);
              if (door) door->set_active(false);
            }
            DevRewardPanel::open(panel);
          });
    }
  }
  close_by(root, "Panel/_ButtonBack");
  // The opener lives on an object that is always active, so it can open the panel itself.
  auto& opener = scene.create_object("DevRewardPanel").add_component<DevRewardPanel>();
  if (DevRewardPanel::known(dev_open)) opener.open_at_start = std::string(dev_open);
  if (dev_open == "panels") {
    opener.invoke(1.0, [panel = engine::Handle<engine::GameObject>(root)] {
      if (panel) panel->set_active(true);
    });
  }
  if (auto door = ui_control<engine::Button>(canvas, kDoorPanelsButton)) {
    door->on_click.add_listener([panel = engine::Handle<engine::GameObject>(root)] {
      if (panel) panel->set_active(true);
    });
  }
  // The hidden about panel: nine quick taps on the test panel's title.
  engine::GameObject* about = build(scene, nullptr, kAboutLayout);
  engine::GameObject* title = root.find("Panel/Ribbon");
  if (!about || !title) return;
  auto& about_co = about->add_component<AboutCo>();
  about_co._verText = ui_control<engine::Text>(*about, "Panel/_verText");
  about_co._button = ui_control<engine::Button>(*about, "Backdrop");
  auto& touch = title->add_component<TouchCo>();
  touch._aboutPrefab = engine::Handle<engine::GameObject>(*about);
  touch.targetCanvas = engine::Handle<engine::GameObject>(canvas);
}

}  // namespace

void add_extra_reward_panels(engine::Scene& scene, engine::GameObject& canvas, PlanManager& plan,
                             std::string_view dev_open) {
  // The test panel first, so the panels it opens are drawn over it.
  if (engine::GameObject* dev = build(scene, &canvas, kDevPanelsLayout)) {
    add_dev_panels(scene, canvas, *dev, dev_open);
  }
  if (engine::GameObject* root = build(scene, &canvas, kOnlineLayout)) {
    add_online(*root, plan);
    place_under_layers(canvas, *root);
  }
  if (engine::GameObject* root = build(scene, &canvas, kRewardBoxLayout)) {
    add_reward_box(*root, plan);
  }
  if (engine::GameObject* root = build(scene, &canvas, kQuickClickLayout)) {
    add_quick_click(*root, plan);
  }
  if (engine::GameObject* root = build(scene, &canvas, kEnterExtendLayout)) {
    add_enter_extend(*root, plan);
  }
  if (engine::GameObject* root = build(scene, &canvas, kShareLayout)) add_share(*root, plan);
  if (engine::GameObject* tip = build(scene, nullptr, kTipLayout)) {
    tip->add_component<TipsUI>();
    plan._TipsTrans = engine::Handle<engine::GameObject>(*tip);
  }
}

}  // namespace pondrix::app
