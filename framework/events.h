#pragma once

#include <cstdint>

namespace pondrix {

// The four event enumerations of the bus. Their numeric values are part of the game's contract.

enum class Game_State : int {
  Standby = 0,
  Enter_Game = 1,
  In_Game = 2,
  Game_Over = 3,
  Game_Settlement = 4,
  Enter_Main = 5,
  In_Main = 6,
  Success = 7,
  Failed = 8,
};

enum class Game_Event : int {
  Create_Map = 0,
  Map_Load_Success = 1,
  Find_Start = 2,
  Firework = 3,
  Level_Up = 4,
  Restart = 5,
  Update_Step = 6,
};

enum class UIEvent : int {
  Default_Currency = 0,
  Senior_Currency = 1,
  Skin_Change = 2,
  Music_Change = 3,
  Sound_Change = 4,
  Vibrate_Change = 5,
  Language_Change = 6,
  Open_Share = 7,
  Close_Share = 8,
  Done_Share = 9,
  Click_Start = 10,
  Update_Level = 11,
  PH = 12,
  Start_PH = 13,
  Stop_PH = 14,
  Active_Standby = 15,
};

enum class Audio_Event : int {
  Default_Currency = 0,
  Senior_Currency = 1,
  Click = 2,
  Success = 3,
  Failed = 4,
  Cash = 5,
  Settlement = 6,
  BGM = 7,
  Drop = 8,
  Wall = 9,
  Down = 10,
};

template <typename E>
struct EventEnumId;
template <>
struct EventEnumId<Game_State> {
  static constexpr std::uint32_t value = 1;
};
template <>
struct EventEnumId<Game_Event> {
  static constexpr std::uint32_t value = 2;
};
template <>
struct EventEnumId<UIEvent> {
  static constexpr std::uint32_t value = 3;
};
template <>
struct EventEnumId<Audio_Event> {
  static constexpr std::uint32_t value = 4;
};

template <typename E>
concept EventEnum = requires {
  EventEnumId<E>::value;
};

// One value of one event enumeration. Equal numbers of different enumerations are different keys:
// Game_State::Game_Over and Game_Event::Firework never meet.
struct EventKey {
  std::uint32_t enumeration = 0;
  std::int32_t value = 0;

  EventKey() = default;
  template <EventEnum E>
  constexpr EventKey(E e)  // NOLINT: implicit on purpose, so call sites pass the enum value
      : enumeration(EventEnumId<E>::value), value(static_cast<std::int32_t>(e)) {}

  friend constexpr bool operator==(const EventKey&, const EventKey&) = default;
};

struct EventKeyHash {
  std::size_t operator()(const EventKey& k) const noexcept {
    return (static_cast<std::size_t>(k.enumeration) << 32) ^ static_cast<std::uint32_t>(k.value);
  }
};

}  // namespace pondrix
