/*
 * Builds a settings panel by hand, calls the click methods of SetLayerHelper and reads the result
 * from the player record, the saved text, the icons and the animator. A test calls build(), which
 * leaves the panel inactive, then loads the scene and activates the panel; activation starts an
 * entry clip, and the icons are checked after the next frame. The type given to build() also
 * decides how shows_on() reads an icon. Closing plays an exit clip whose end hides the panel, or
 * hides it directly when there is no animator.
 */
#include "ui/set_layer_helper.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/support/event_recorder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/panel_animation_clips.h"

namespace pondrix {
namespace {

using engine::GameObject;
using engine::Image;

// The settings layer as the layout builds it: a faded root with the animator and the helper,
// a card, and one icon per switch.
class SetLayerTest : public testing_support::UiFixture {
 protected:
  // The panel is left inactive and the scene unloaded, so a test can still take parts away, such
  // as the animator, before anything starts.
  void build(SettingType type, bool with_vibration_icon = true) {
    panel = &canvas->create_child("SetLayer");
    panel->add_component<engine::RectTransform>().stretch();
    panel->add_component<engine::CanvasGroup>();
    GameObject& card = element(*panel, "Panel", {375, 667}, {560, 620});
    animator = &panel->add_component<engine::Animator>();
    animator->set_clips(build_panel_animation_clips());
    helper = &panel->add_component<SetLayerHelper>();
    helper->m_type = type;
    // The first sprite stands for on and the second for off; the check after a click relies on
    // this order.
    helper->state_show = {on, off};
    helper->music_state = icon(card, "Music");
    helper->sound_state = icon(card, "Sound");
    // When this is skipped the handle stays empty, as in a layout that has no such icon.
    if (with_vibration_icon) helper->vibrate_state = icon(card, "Vibrate");
    panel->set_active(false);
  }
  Image& icon(GameObject& card, const char* name) {
    Image& image = element(card, name, {0, 0}).add_component<Image>();
    image.sprite = on;
    return image;
  }
  // Plays until the animator has stopped itself (the end of the clip).
  void play_out() {
    // The limit of 120 frames keeps a clip that never stops its animator from hanging the run; the
    // caller's next assertion fails instead.
    for (int i = 0; i < 120 && animator->enabled(); ++i) frames(1);
  }
  [[nodiscard]] bool shows_on(const Image* image) const {
    // One display swaps the sprite and the other changes only the alpha, so each type needs its
    // own test for "on". The alpha must be exactly 1.
    return helper->m_type == SettingType::切换纹理 ? image->sprite == on : image->color.a == 1;
  }

  engine::Sprite on = engine::make_sprite("icon_on", {96, 96});
  engine::Sprite off = engine::make_sprite("icon_off", {96, 96});
  GameObject* panel = nullptr;
  engine::Animator* animator = nullptr;
  SetLayerHelper* helper = nullptr;
};

TEST_F(SetLayerTest, EachSwitchFlipsSavesAndRedrawsItsIconInBothDisplays) {
  struct Switch {
    const char* name;
    std::function<void(SetLayerHelper&)> click;
    // Pointers to members let one loop body check all three switches: the flag is read from the
    // record and the icon handle from the helper.
    bool PlayerData::*flag;
    engine::Handle<Image> SetLayerHelper::*icon;
    std::vector<std::string> cues;
  };
  const Switch switches[] = {
      {"music",
       &SetLayerHelper::on_click_music_state,
       &PlayerData::music_state,
       &SetLayerHelper::music_state,
       {"click"}},
      {"sound",
       &SetLayerHelper::on_click_sound_state,
       &PlayerData::sound_state,
       &SetLayerHelper::sound_state,
       {"click", "music follows"}},
      {"vibration",
       &SetLayerHelper::on_click_vibrate_state,
       &PlayerData::vibrate_state,
       &SetLayerHelper::vibrate_state,
       {"click"}},
  };
  for (const SettingType type : {SettingType::切换纹理, SettingType::显示隐藏}) {
    for (const Switch& s : switches) {
      SCOPED_TRACE(std::string(s.name) + (type == SettingType::切换纹理 ? " sprite" : " alpha"));
      // Each of the six rounds gets a new scene, so the fixture is set up again by hand. The store
      // is emptied as well, or the flags saved by the round before would carry over.
      scene = std::make_unique<engine::Scene>();
      UiFixture::SetUp();
      store.delete_all();
      build(type);
      scene->load();
      panel->set_active(true);
      frames(1);
      Image* image = (helper->*s.icon).get();
      ASSERT_TRUE(shows_on(image)) << "a new player has every switch on";

      // Listening starts after the first frame, so only the cues sent by the click itself are
      // counted.
      testing_support::EventRecorder cues;
      cues.listen(Audio_Event::Click, "click");
      cues.listen(Audio_Event::BGM, "music follows");
      s.click(*helper);
      EXPECT_EQ(cues.sent, s.cues);
      EXPECT_FALSE(record().*s.flag);
      EXPECT_EQ(saved(), record().to_json_text()) << "saved at once";
      EXPECT_FALSE(shows_on(image));
      if (type == SettingType::切换纹理) {
        EXPECT_EQ(image->sprite, off);
      } else {
        EXPECT_EQ(image->sprite, on) << "the sprite stays";
        // Only the alpha drops to 0; the colour stays white, so turning the switch on again needs
        // no remembered tint.
        EXPECT_EQ(image->color, engine::Vec4(1, 1, 1, 0));
        EXPECT_TRUE(image->raycast_target) << "invisible but still clickable";
      }
      s.click(*helper);
      EXPECT_TRUE(record().*s.flag);
      EXPECT_TRUE(shows_on(image));
    }
  }
}

TEST_F(SetLayerTest, TheFirstFrameDrawsTheSavedFlags) {
  // The sound flag is true between two false ones, so an icon drawn from a neighbour's flag would
  // be noticed.
  store.set_string("PondrixZorvane.Framework.Tools.PlayerData",
                   R"({"music_state":false,"sound_state":true,"vibrate_state":false})");
  build(SettingType::显示隐藏);
  scene->load();
  panel->set_active(true);
  frames(1);
  EXPECT_FALSE(shows_on(helper->music_state.get()));
  EXPECT_TRUE(shows_on(helper->sound_state.get()));
  EXPECT_FALSE(shows_on(helper->vibrate_state.get()));
}

TEST_F(SetLayerTest, APanelWithoutAVibrationIconStillSwitchesAndSavesTheFlag) {
  build(SettingType::切换纹理, /*with_vibration_icon=*/false);
  scene->load();
  panel->set_active(true);
  frames(1);
  helper->on_click_vibrate_state();
  EXPECT_FALSE(record().vibrate_state);
  EXPECT_EQ(saved(), record().to_json_text());
}

TEST_F(SetLayerTest, EntriesNeverHideThePanelAndEveryExitDoes) {
  build(SettingType::切换纹理);
  scene->load();
  std::set<int> entries, exits;
  // If the three variants are equally likely, 60 rounds miss one of them with a chance of about 3
  // * (2/3)^60, or one in ten billion.
  for (int round = 0; round < 60; ++round) {
    panel->set_active(true);
    ASSERT_TRUE(animator->enabled());
    const int entry = animator->state();
    // The tens of a state number pick the variant and the last digit the direction: 0 enters, 1
    // leaves. So 20 is the third entry and 21 the third exit.
    ASSERT_TRUE(entry == 0 || entry == 10 || entry == 20) << entry;
    entries.insert(entry);
    play_out();
    ASSERT_FALSE(animator->enabled()) << "the clip's end event disables the animator";
    ASSERT_TRUE(panel->active_self()) << "an entry never hides the panel";

    helper->on_click_close();
    const int exit = animator->state();
    ASSERT_TRUE(exit == 1 || exit == 11 || exit == 21) << exit;
    exits.insert(exit);
    play_out();
    ASSERT_FALSE(panel->active_self()) << "exit " << exit << " hides the panel";
  }
  EXPECT_EQ(entries, (std::set<int>{0, 10, 20})) << "each variant has its chance";
  EXPECT_EQ(exits, (std::set<int>{1, 11, 21}));
}

TEST_F(SetLayerTest, ClosingDuringTheEntryPlaysTheExitAndHides) {
  build(SettingType::切换纹理);
  scene->load();
  panel->set_active(true);
  // Three frames are run instead of play_out(), so that the close arrives while the entry clip is
  // still running and has to replace it.
  frames(3);
  helper->on_click_close();
  play_out();
  EXPECT_FALSE(panel->active_self());
  // Reopened, it enters again.
  panel->set_active(true);
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->state() % 10, 0);
}

TEST_F(SetLayerTest, WithoutAnAnimatorThePanelStillOpensAndCloses) {
  build(SettingType::切换纹理);
  // The animator goes before the scene loads, so the helper has none when the panel opens.
  scene->destroy_immediate(*animator);
  scene->load();
  panel->set_active(true);
  EXPECT_TRUE(log.contains("no animator"));
  // With no clip whose end could hide the panel, the close has to hide it within this call.
  helper->on_click_close();
  EXPECT_FALSE(panel->active_self());
}

}  // namespace
}  // namespace pondrix
