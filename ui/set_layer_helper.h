#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace pondrix {

// How the settings icons show a flag.
enum class SettingType : int {
  切换纹理 = 0,  // swap the sprite: state_show[0] while on, state_show[1] while off
  显示隐藏 = 1,  // keep the sprite; opaque while on, fully transparent (still clickable) while off
};

// The settings panel, on the root of the "SetLayer" layer beside its animator: three switches
// (music, sound, vibration) that flip a flag of the player record, save it and redraw their
// icon, and a close button. It enters with a random variant each time it is opened and leaves
// with a random exit, after which it hides itself; it closes only that way.
class SetLayerHelper : public engine::Cloneable<SetLayerHelper> {
 public:
  // Designer values.
  SettingType m_type = SettingType::切换纹理;
  std::array<engine::Sprite, 2> state_show;  // on, off
  // Any of them may be absent; an absent icon is skipped, its flag still switches.
  engine::Handle<engine::Image> music_state;
  engine::Handle<engine::Image> sound_state;
  engine::Handle<engine::Image> vibrate_state;

  // 0, 10 or 20, each with the same chance.
  [[nodiscard]] static int get_in();

  void update_music_state();
  void update_sound_state();
  void update_vibrate_state();

  void on_click_music_state();
  // The music follows this flag (the audio controller hears Audio_Event BGM).
  void on_click_sound_state();
  void on_click_vibrate_state();
  void on_click_close();
  // Bound to the end of every entry and exit clip.
  void on_animation_success();

  [[nodiscard]] const char* type_name() const override { return "SetLayerHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_start() override;

 private:
  void draw(engine::Image* icon, bool on) const;
  [[nodiscard]] engine::Animator* animator() const;

  engine::Handle<engine::Animator> animator_;
};

}  // namespace pondrix
