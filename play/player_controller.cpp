#include "play/player_controller.h"

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "framework/zorvane.h"
#include "map/eight_axes.h"
#include "map/map_controller.h"
#include "map/resources_controller.h"
#include "map/slideway_item.h"
#include "play/game_controller.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

constexpr int kSkinInUse = 2147483647;

// Runs `then` after the next physics step's contacts. A tween moves the piece in the frame's
// tween phase, after that frame's physics steps: the tiles along the last part of a slide (all
// of it, when a frame is long) are entered only in the next step's contact pass. Arrival and
// landing wait for it, so that the count, `last` and `last_first` are complete when they look.
engine::Routine after_contacts(std::function<void()> then) {
  co_await engine::next_physics_step();
  then();
}

int skin_in_use() {
  const Zorvane* hub = Zorvane::Instance();
  // Without a hub the piece counts as skin 0, so it falls back to the level's colour.
  return hub ? hub->player_data.used_skin : 0;
}

void set_piece_colors(engine::Material& material, const engine::Vec4& color) {
  material.set_color(engine::Material::kColor, color);
  material.set_color(engine::Material::kHighlightColor, color);
}

}  // namespace

void PlayerController::on_create() {
  instance = engine::Handle<PlayerController>(this);
  m_child = engine::Handle<engine::GameObject>(game_object().find("Mesh"));
  // Logged but not fatal: mesh_renderer and set_state both check the handle, so the root can still
  // slide and paint without a model.
  if (!m_child) engine::log_error("the piece has no \"Mesh\" child");
  // The handlers are kept in members because on_disable must pass RemoveListener the same ones
  // that on_enable added.
  map_load_success_action = make_handler([this] { level_start(); });
  enter_main_action = make_handler([this] { hide_mesh(); });
  skin_change_action = make_handler([this] { skin_change(); });
  colors[0] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < color_16.size(); ++i) {
    // Entry i belongs to skin i + 1: "#3372f3" at index 0 goes to colors[1], and the entry at
    // index 15 fills colors[16]. An entry that does not parse turns white instead of being
    // skipped, so the skins after it keep their numbers.
    const std::optional<engine::Vec4> parsed = parse_html_color(color_16[i]);
    if (!parsed) engine::log_error("skin colour \"" + color_16[i] + "\" is not #rrggbb");
    colors[i + 1] = parsed.value_or(engine::Vec4{1, 1, 1, 1});
  }
}

void PlayerController::on_enable() {
  EventController::AddListener(Game_Event::Map_Load_Success, map_load_success_action);
  EventController::AddListener(Game_State::Enter_Main, enter_main_action);
  EventController::AddListener(UIEvent::Skin_Change, skin_change_action);
}

void PlayerController::on_disable() {
  EventController::RemoveListener(Game_Event::Map_Load_Success, map_load_success_action);
  EventController::RemoveListener(Game_State::Enter_Main, enter_main_action);
  EventController::RemoveListener(UIEvent::Skin_Change, skin_change_action);
}

void PlayerController::on_start() {
  // The piece listens for this message itself while enabled, so sending it also runs skin_change
  // here.
  EventController::SendMessage(UIEvent::Skin_Change);
  update_step();
}

void PlayerController::on_destroy() {
  // Only the current holder clears the static handle. A newer piece may have taken it over in
  // on_create, and destroying the older one must not unregister it.
  if (instance.get() == this) instance.reset();
}

std::optional<engine::Vec4> PlayerController::parse_html_color(std::string_view text) {
  // The length check also keeps the indexes 1 to 6 used below inside the text.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  engine::Vec4 out{0, 0, 0, 1};
  for (int c = 0; c < 3; ++c) {
    int value = 0;
    for (int d = 0; d < 2; ++d) {
      const char h = text[static_cast<std::size_t>(1 + c * 2 + d)];
      int digit = 0;
      if (h >= '0' && h <= '9') {
        digit = h - '0';
      } else if (h >= 'a' && h <= 'f') {
        digit = h - 'a' + 10;
      } else if (h >= 'A' && h <= 'F') {
        digit = h - 'A' + 10;
      } else {
        return std::nullopt;
      }
      // Two hex digits make one channel. In "#3372f3" the first pair gives 3 * 16 + 3 = 51, stored
      // as 51 / 255 = 0.2; the second pair, characters 3 and 4, gives 7 * 16 + 2 = 114.
      value = value * 16 + digit;
    }
    out[c] = static_cast<float>(value) / 255.0f;
  }
  return out;
}

bool PlayerController::in_game() const {
  const GameController* flow = GameController::Instance();
  // Without a flow the answer is false, so drags and tile contacts are both ignored.
  return flow && flow->m_state == Game_State::In_Game;
}

engine::MeshRenderer* PlayerController::mesh_renderer() const {
  engine::GameObject* mesh = m_child.get();
  return mesh ? mesh->get_component<engine::MeshRenderer>() : nullptr;
}

void PlayerController::set_state(int state) const {
  engine::GameObject* mesh = m_child.get();
  if (auto* animator = mesh ? mesh->get_component<engine::Animator>() : nullptr) {
    animator->set_state(state);
  }
}

void PlayerController::update_step() {
  const Zorvane* hub = Zorvane::Instance();
  if (hub) {
    step = hub->get_steps(hub->player_data.level);
  } else {
    engine::log_error("no hub: the step budget is unknown");
  }
  // Sent in both cases: without a hub, step keeps its former value and listeners are told to read
  // that one.
  EventController::SendMessage(Game_Event::Update_Step);
}

void PlayerController::add_step(int count) {
  step += count;
  EventController::SendMessage(Game_Event::Update_Step);
}

void PlayerController::find_start(engine::GameObject& start) {
  // Only remembered here. level_start reads it, so it must be set before the map-loaded message
  // arrives, or the piece is not dropped.
  start_target = engine::Handle<engine::GameObject>(start);
}

engine::Vec4 PlayerController::get_my_color() const {
  const int skin = skin_in_use();
  // The table has 17 entries, so skins 1 to 16 are read from it, while 0, negative numbers and 17
  // upwards fall through to the mesh's colour.
  if (skin >= 1 && skin < static_cast<int>(colors.size())) {
    return colors[static_cast<std::size_t>(skin)];
  }
  // Skin 0 paints in the level's colour, which the level start put on the mesh. A skin number
  // outside the table (a bad save) does the same rather than read past it.
  const engine::MeshRenderer* renderer = mesh_renderer();
  const engine::MaterialPtr material = renderer ? renderer->shared_material() : nullptr;
  return material ? material->get_color(engine::Material::kColor) : colors[0];
}

engine::Vec3 PlayerController::get_axis(int count) const {
  return eight_axis(transform(), count);
}

bool PlayerController::check_can_go(const engine::Ray& ray,
                                    std::optional<engine::RaycastHit>& hit) {
  // The result is overwritten on each call, and is empty when nothing lies within kRayLength. True
  // therefore means that the ray struck something.
  hit = scene().service<engine::PhysicsWorld>().raycast(ray, kRayLength, _mask);
  return hit.has_value();
}

void PlayerController::move_event(float angele) {
  if (!in_game() || step < 1 || is_moving) return;

  // The boundaries belong to behind: exactly ±45 and ±135 move the piece down the screen.
  enum class Way { forward, left, right, behind } way = Way::behind;
  // The angle is expected within -180 to 180 and is not wrapped: 30 goes forward, 90 left, -90
  // right and 180 behind, but 270 would also go behind, not right.
  if (angele > -45 && angele < 45) {
    way = Way::forward;
  } else if (angele > 45 && angele < 135) {
    way = Way::left;
  } else if (angele > -135 && angele < -45) {
    way = Way::right;
  }
  engine::Vec3 direction = transform().forward();
  if (way == Way::behind) direction = -transform().forward();
  if (way == Way::right) direction = transform().right();
  if (way == Way::left) direction = -transform().right();

  // The ray starts half a unit above the piece's origin, which is the height of its collider's
  // centre.
  const engine::Ray ray{transform().position() + engine::kUp * 0.5f, direction};
  const std::optional<engine::RaycastHit> hit =
      scene().service<engine::PhysicsWorld>().raycast(ray, kRayLength, _mask);
  // A ray that strikes nothing counts as distance 0 and is refused below, since a slide needs a
  // blocker to stop at.
  const float distance = hit ? hit->distance : 0.0f;
  if (distance <= kMinFreeDistance) return;
  engine::Collider* blocker = hit->collider.get();
  if (!blocker) return;

  // Every refusal lies above this line, so a refused drag costs no step. On the last step the
  // slide already runs with 0 left, which is what move_success_check_effect looks for on arrival.
  step -= 1;
  EventController::SendMessage(Game_Event::Update_Step);
  // The ray measures to the blocker's near face, half a unit before its centre, and the piece
  // stops one unit before that centre. With a distance of 4.5 it travels 4 units, which takes 0.2
  // s at speed 20. The minimum free distance keeps this time above zero.
  const float time = (distance - 0.5f) / speed;
  engine::GameObject& target = blocker->game_object();
  switch (way) {
    case Way::forward:
      move_to_forward(target, time);
      break;
    case Way::behind:
      move_to_behind(target, time);
      break;
    case Way::left:
      move_to_left(target, time);
      break;
    case Way::right:
      move_to_right(target, time);
      break;
  }
}

void PlayerController::move_to_forward(engine::GameObject& target, float _time) {
  slide(target, _time, {{0, 0, 0}, {0, 0, 1}, Player_Animation::FM, Player_Animation::FR});
}

void PlayerController::move_to_behind(engine::GameObject& target, float _time) {
  slide(target, _time, {{0, 180, 0}, {0, 0, -1}, Player_Animation::BM, Player_Animation::BR});
}

void PlayerController::move_to_left(engine::GameObject& target, float _time) {
  slide(target, _time, {{0, -90, 0}, {-1, 0, 0}, Player_Animation::LM, Player_Animation::LR});
}

void PlayerController::move_to_right(engine::GameObject& target, float _time) {
  slide(target, _time, {{0, 90, 0}, {1, 0, 0}, Player_Animation::RM, Player_Animation::RR});
}

void PlayerController::slide(engine::GameObject& target, float time, const Slide& row) {
  // From here last can name only a tile entered by this slide.
  last.reset();
  is_moving = true;
  // Only the mesh turns. The root must keep its rotation, because move_event takes its directions
  // from the root's axes.
  if (engine::GameObject* mesh = m_child.get()) mesh->transform().set_local_euler_angles(row.euler);
  set_state(static_cast<int>(row.moving));
  // One unit short of the blocker, on the side the piece comes from: a slide to the right against
  // a blocker at (3, 0, 5) ends at (2, 0, 5). The height comes from the blocker too, so its origin
  // must be level with the piece's.
  const engine::Vec3 destination = target.transform().position() - row.offset;
  const int arrived = static_cast<int>(row.arrived);
  auto arrive = [this, arrived] {
    move_success_check_effect();
    set_state(arrived);
  };
  // The tween is over when this runs, so killing tweens could no longer stop the arrival. The
  // routine is kept in pending_ so that level_start can stop it.
  auto on_complete = [this, arrive] { pending_ = start_routine(after_contacts(arrive)); };
  engine::tween_move(game_object(), destination, time)
      .ease(engine::Ease::linear)
      .on_complete(on_complete);
}

void PlayerController::move_success_check_effect() {
  // A slide that won has already moved the flow out of In_Game, so the window stays shut then.
  if (step <= 0 && in_game()) {
    if (LayerGroup* layers = LayerGroup::Instance()) {
      layers->open_layer("Step");
    } else {
      engine::log_error("no layer stack: the out-of-steps window cannot open");
    }
  }
  // Freed before the early returns below, so a new tile or a missing effect does not leave the
  // piece locked.
  is_moving = false;
  EventController::SendMessage(Audio_Event::Wall);
  if (last_first) return;

  // The slide ended on a tile painted before: a burst marks the stop.
  ResourcesController* resources = ResourcesController::Instance();
  engine::GameObject* effect = resources ? resources->get_effect(1) : nullptr;
  if (!effect) return;
  effect->transform().set_position(transform().position() + engine::kUp * kEffectHeight);
  effect->transform().set_local_euler_angles({-90, 0, 0});
  // Read anew at each stop, since the skin or the level's colour may have changed since the last
  // burst.
  const engine::Vec4 color = get_my_color();
  if (auto* renderer = effect->get_component<engine::ParticleRenderer>()) {
    if (const engine::MaterialPtr material = renderer->shared_material()) {
      material->set_color(engine::Material::kHighlightColor, color);
      material->set_color(engine::Material::kColor, color);
    }
  }
  engine::GameObject* trail = effect->find("拖尾");
  if (auto* system = trail ? trail->get_component<engine::ParticleSystem>() : nullptr) {
    system->start_color = color;
  }
}

void PlayerController::on_trigger_enter(engine::Collider& other) {
  // Contacts outside play change nothing, so a piece still sliding after the game state has
  // changed paints no further tiles.
  if (!in_game()) return;
  SlidewayItem* tile = other.game_object().get_component<SlidewayItem>();
  if (!tile) return;
  // Each contact overwrites last_first and last, so on arrival they describe the final tile alone.
  // Entering a new, a new and then a painted tile leaves last_first false, and the burst is shown.
  if (!tile->is_active) {
    EventController::SendMessage(Audio_Event::Down);
    last_first = true;
    tile->active_slideway(true);
  } else {
    last_first = false;
    tile->active_slideway(false);
  }
  last = engine::Handle<SlidewayItem>(tile);
}

SlidewayItem* PlayerController::tile_below() const {
  const engine::Ray ray{transform().position() + transform().up() * kLandingRayHeight,
                        -transform().up()};
  // Tiles are triggers, so this ray has to include them, and it uses slideway_mask where the
  // movement rays use _mask.
  const std::optional<engine::RaycastHit> hit = scene().service<engine::PhysicsWorld>().raycast(
      ray, kRayLength, slideway_mask, engine::Triggers::include);
  engine::Collider* collider = hit ? hit->collider.get() : nullptr;
  return collider ? collider->game_object().get_component<SlidewayItem>() : nullptr;
}

void PlayerController::level_start() {
  if (skin_in_use() == 0) {
    const MapController* map = MapController::Instance();
    engine::MeshRenderer* renderer = mesh_renderer();
    const engine::MaterialPtr material = renderer ? renderer->material() : nullptr;
    if (map && material) set_piece_colors(*material, map->player_color);
  }
  if (GameController* flow = GameController::Instance()) flow->reset_active_slideway_count();
  if (engine::MeshRenderer* renderer = mesh_renderer()) renderer->set_enabled(true);

  // A restart may come in the middle of a slide: that slide ends here, without its arrival.
  engine::kill_tweens(game_object());
  if (pending_) stop_routine(pending_);
  pending_.reset();
  is_moving = false;

  // The tile of the last board's last touch may come back as one of this board's (the pool
  // reuses items): a landing compares only with touches on this board.
  last.reset();
  engine::GameObject* start = start_target.get();
  if (!start) {
    engine::log_error("no start tile: the piece is not dropped");
    return;
  }
  const engine::Vec3 above = start->transform().position() + engine::kUp * kDropHeight;
  // A jump, not a slide: the tiles between the old place and the new are not entered.
  if (auto* body = game_object().get_component<engine::Rigidbody>()) {
    body->teleport(above);
  } else {
    transform().set_position(above);
  }
  auto landed = [this] { land(); };
  auto on_complete = [this, landed] { pending_ = start_routine(after_contacts(landed)); };
  engine::tween_local_move_axis(game_object(), engine::Axis::y,
                                transform().local_position().y - kDropHeight, kDropSeconds)
      .ease(engine::Ease::sine_in)
      .on_complete(on_complete);
}

void PlayerController::land() {
  SlidewayItem* tile = tile_below();
  // The falling piece may already have entered this tile as a trigger, which set last and
  // activated it. Handling it again would activate it a second time.
  if (!tile || tile == last.get()) return;
  EventController::SendMessage(Audio_Event::Drop);
  if (tile->is_active) {
    last_first = false;
    tile->active_slideway(false);
  } else {
    last_first = true;
    tile->active_slideway(true);
  }
}

void PlayerController::hide_mesh() {
  // Only the drawing stops. The component stays enabled and still hears the next map-loaded
  // message, which shows the mesh again.
  if (engine::MeshRenderer* renderer = mesh_renderer()) renderer->set_enabled(false);
}

void PlayerController::skin_change() {
  set_state(0);
  engine::MeshRenderer* renderer = mesh_renderer();
  ResourcesController* resources = ResourcesController::Instance();
  if (renderer && resources) {
    if (engine::MaterialPtr skin = resources->get_player_material(kSkinInUse)) {
      renderer->set_shared_material(std::move(skin));
      // The piece's own copy: the level colour must not leak into the registry's material.
      const engine::MaterialPtr own = renderer->material();
      const MapController* map = MapController::Instance();
      if (skin_in_use() == 0 && map) set_piece_colors(*own, map->player_color);
    }
  }
  // Comes after the material change because on skin 0 get_my_color reads the mesh's material,
  // which must be the new one by then.
  if (SlidewayItem* tile = tile_below()) tile->player_skin_change_update_color();
}

}  // namespace pondrix
