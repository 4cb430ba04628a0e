#pragma once

// World convention: left-handed, x right, y up, z forward, one unit per board cell. Euler angles
// are degrees applied z, then x, then y; a positive angle about y turns forward toward right.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// Rotation from Euler degrees, z first, then x, then y.
[[nodiscard]] Quat quat_from_euler(const Vec3& degrees);
// Euler degrees in [0, 360) that quat_from_euler turns back into `q`.
[[nodiscard]] Vec3 euler_from_quat(const Quat& q);
// Rotation by `degrees` about `axis` (normalised here).
[[nodiscard]] Quat angle_axis(float degrees, const Vec3& axis);
// Smallest rotation turning direction `from` onto `to`.
[[nodiscard]] Quat from_to_rotation(const Vec3& from, const Vec3& to);
// Unsigned angle in degrees between two directions.
[[nodiscard]] float angle_between(const Vec3& a, const Vec3& b);

}  // namespace engine
