#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What a track writes on its object. canvas_group_alpha writes the key values' x into the
// object's CanvasGroup (fades of interface panels); an object without one is left alone.
enum class AnimatedProperty { local_position, local_scale, local_euler_angles, canvas_group_alpha };

struct Keyframe {
  float time = 0;
  Vec3 value{0};
};

// Keys of one property of one object, found by `path` from the animator's object ("" is the
// animator's own object, "Body/Top" a grandchild). Between keys the value is interpolated
// linearly; before the first key it holds the first value, after the last the last.
struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::local_position;
  std::vector<Keyframe> keys;  // in time order

  [[nodiscard]] Vec3 sample(float time) const;
};

// A named moment of a clip. The animator calls the handlers bound to `name` when playback passes
// `time` (an event at the end of a clip sits at its duration).
struct AnimationEvent {
  float time = 0;
  std::string name;
};

struct AnimationClip {
  std::string name;
  float duration = 0;
  // A looping clip starts over at its end; one that does not loop holds its last pose.
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // any order; played in time order

  AnimationTrack& add_track(std::string path, AnimatedProperty property,
                            std::vector<Keyframe> keys) {
    tracks.push_back({std::move(path), property, std::move(keys)});
    return tracks.back();
  }
  void add_event(float time, std::string event_name) {
    events.push_back({time, std::move(event_name)});
  }
};

// The clips of an animator by the value of its "State" parameter.
using ClipTable = std::map<int, AnimationClip>;

}  // namespace engine
