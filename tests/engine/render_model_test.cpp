#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/material_variants.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

constexpr Vec4 kRed{1, 0, 0, 1};
constexpr Vec4 kGreen{0, 1, 0, 1};

// Two renderers, each on an object of its own, that share `materials`.
std::pair<MeshRenderer&, MeshRenderer&> sharing(Scene& scene,
                                                const std::vector<MaterialPtr>& materials) {
  auto& a = scene.create_object("A").add_component<MeshRenderer>();
  auto& b = scene.create_object("B").add_component<MeshRenderer>();
  a.set_shared_materials(materials);
  b.set_shared_materials(materials);
  return {a, b};
}

TEST(RenderMaterialTest, RendererCopiesAreItsOwnAndTheSharedOneStays) {
  Scene scene;
  const MaterialPtr shared = make_material(kRed);
  auto [ra, rb] = sharing(scene, {shared});

  const MaterialPtr own = ra.material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(ra.material(), own) << "the copy is made once";
  EXPECT_EQ(ra.shared_material(), own) << "after copying, the renderer draws its copy";
  own->set_color(Material::kColor, kGreen);
  EXPECT_EQ(shared->color(), kRed);
  EXPECT_EQ(rb.shared_material(), shared);

  // A change of the shared material reaches renderers that did not copy it, not the copy.
  shared->set_color(Material::kColor, Vec4{0, 0, 1, 1});
  EXPECT_EQ(rb.shared_material()->color(), (Vec4{0, 0, 1, 1}));
  EXPECT_EQ(ra.material()->color(), kGreen);

  // A template copy points at the same materials but copies again when it asks for its own; it
  // draws as the template does.
  ra.cast_shadows = true;
  ra.sorting_order = 3;
  ra.outline_width = 0.04f;
  ra.rim_light = 0.3f;
  auto copy = ra.clone();
  auto& rc = static_cast<MeshRenderer&>(*copy);
  EXPECT_TRUE(rc.cast_shadows);
  EXPECT_EQ(rc.sorting_order, 3);
  EXPECT_EQ(rc.outline_width, 0.04f);
  EXPECT_EQ(rc.rim_light, 0.3f);
  EXPECT_EQ(rc.shared_material(), own);
  EXPECT_NE(rc.material(), own);
  EXPECT_EQ(rc.material()->color(), kGreen);

  // Setting a shared material again drops the copy; set_materials takes them as owned.
  ra.set_shared_material(shared);
  EXPECT_NE(ra.material(), shared);
  const MaterialPtr mine = make_material(kGreen);
  rb.set_materials({mine, make_material(kRed)});
  EXPECT_EQ(rb.material(), mine);
  const auto all = rb.materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mine);
}

// Ownership is a bit a material: the last bit and past it still read right.
TEST(RenderMaterialTest, OwnershipHoldsAtTheLastMaterialAndPastIt) {
  for (const std::size_t count : {std::size_t{63}, std::size_t{64}, std::size_t{65}}) {
    std::vector<MaterialPtr> mine;
    for (std::size_t i = 0; i < count; ++i) mine.push_back(make_material(kRed));
    MeshRenderer r;
    r.set_materials(mine);
    EXPECT_EQ(r.materials()[count - 1] == mine[count - 1], count <= 64) << count;
    EXPECT_EQ(r.materials()[0], mine[0]) << count;
    r.set_shared_materials(mine);
    EXPECT_NE(r.materials()[count - 1], mine[count - 1]) << count;
    const MaterialPtr last = r.shared_materials()[count - 1];
    EXPECT_EQ(r.materials()[count - 1] == last, count <= 64) << count << ": copied once";
  }
}

TEST(RenderMaterialTest, NamedValuesReadBackAndUnsetOnesHaveDefaults) {
  Material m;
  EXPECT_EQ(m.get_color("_Color"), Vec4{1}) << "an unset colour reads white";
  EXPECT_FALSE(m.has_color("_HColor"));
  const auto before = m.revision();
  m.set_color("_HColor", kRed);
  m.set_color("_HColor", kGreen);
  EXPECT_EQ(m.get_color("_HColor"), kGreen);
  EXPECT_GT(m.revision(), before) << "renderers rely on the revision to see changes";
  EXPECT_EQ(m.colors().size(), 1u);
  EXPECT_EQ(m.get_float("_Glossiness", 0.5f), 0.5f);
  m.set_float("_Glossiness", 0.2f);
  EXPECT_EQ(m.get_float("_Glossiness", 0.5f), 0.2f);
  EXPECT_TRUE(MeshRenderer{}.material() == nullptr) << "no material: nothing to copy";

  // Names that share a length, a start or an end are still told apart.
  const std::pair<const char*, Vec4> named[] = {
      {"_Color", kGreen}, {"_Colour", kRed}, {"_Colo", Vec4{0.5f}}, {"XColor", Vec4{0.25f}}};
  for (const auto& [name, value] : named) m.set_color(name, value);
  for (const auto& [name, value] : named) EXPECT_EQ(m.get_color(name), value) << name;
  EXPECT_EQ(m.colors().size(), 5u);
}

// Renderers that look alike share one set of copies; it follows its sources, is never a
// source, and one renderer recoloured alone leaves the others as they were.
TEST(RenderMaterialTest, VariantSetsAreSharedCopiesThatFollowTheirSources) {
  Scene scene;
  auto& variants = scene.service<MaterialVariants>();
  const std::vector<MaterialPtr> sources = {make_material(kRed), nullptr, make_material(kRed)};
  sources[0]->set_float("_Glossiness", 0.3f);
  const std::vector<MaterialPtr> green = variants.set_of(sources, 3, kGreen);
  ASSERT_EQ(green.size(), 2u) << "null sources are left out";
  EXPECT_NE(green[0], sources[0]);
  EXPECT_EQ(green[0]->color(), kGreen);
  EXPECT_EQ(green[0]->get_color(Material::kHighlightColor), kGreen);
  EXPECT_EQ(green[0]->get_float("_Glossiness"), 0.3f) << "a whole copy, not only the colours";
  EXPECT_EQ(sources[0]->color(), kRed);
  EXPECT_EQ(variants.set_of(sources, 3, kGreen), green) << "asked again: the same materials";
  EXPECT_EQ(variants.set_of(sources, 1, kGreen).size(), 1u) << "the first source alone";
  EXPECT_EQ(variants.set_of(sources, 3, std::nullopt)[0]->color(), kRed);
  const Vec4 nan{std::nanf(""), 0, 0, 1};
  EXPECT_EQ(variants.set_of(sources, 3, nan), variants.set_of(sources, 3, nan))
      << "a colour that equals nothing is found again, not kept anew for each request";
  const std::size_t kept = variants.size();

  // A renderer recoloured alone copies first (copy on write).
  auto [ra, rb] = sharing(scene, green);
  for (const MaterialPtr& m : ra.materials()) m->set_color(Material::kColor, kRed);
  EXPECT_EQ(rb.shared_materials(), green);
  EXPECT_EQ(green[0]->color(), kGreen);
  EXPECT_EQ(variants.set_of(sources, 3, kGreen), green);

  // A changed source, or a set someone wrote into, gives a new set; holders keep the old one.
  sources[2]->set_color(Material::kHighlightColor, Vec4{0, 0, 1, 1});
  const std::vector<MaterialPtr> remade = variants.set_of(sources, 3, kGreen);
  EXPECT_NE(remade[1], green[1]);
  EXPECT_EQ(remade[1]->color(), kGreen);
  EXPECT_EQ(variants.set_of(sources, 3, std::nullopt)[1]->get_color(Material::kHighlightColor),
            (Vec4{0, 0, 1, 1}));
  remade[0]->set_color(Material::kColor, kRed);
  EXPECT_EQ(variants.set_of(sources, 3, kGreen)[0]->color(), kGreen);
  EXPECT_EQ(rb.shared_materials(), green);
  EXPECT_EQ(variants.size(), kept) << "made anew in place: one set per sources and colour";
}

// Welds positions so that faces built separately share edges.
using WeldKey = std::tuple<long, long, long>;
// Rounds each coordinate to a grid of 0.0001, giving exact keys that can be compared and ordered
// in a map. For example, 0.50001 becomes 5000.1 and rounds to 5000, the same key as 0.5, while
// 0.5002 becomes 5002 and stays apart.
WeldKey weld(const Vec3& p) {
  return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// One row of the shape test. The mesh is built when the test runs, size is compared with the mesh
// bounds, and closed turns the edge check on. The name also becomes part of the test's name, so it
// must be unique.
struct ShapeCase {
  const char* name;
  std::function<MeshPtr()> build;
  Vec3 size;
  bool closed;
};

class RenderMeshBuilderTest : public ::testing::TestWithParam<ShapeCase> {};

// Every shape: sizes as asked, unit normals, no triangle without area (a pole's quads are
// triangles), every triangle wound clockwise seen from the side its normals face (the front in
// the left-handed world), and closed shapes watertight with each edge walked once each way.
TEST_P(RenderMeshBuilderTest, ShapesAreSizedWoundAndClosed) {
  const ShapeCase& c = GetParam();
  const MeshPtr mesh = c.build();
  ASSERT_FALSE(mesh->indices.empty());
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh->bounds.size()[axis], c.size[axis], 1e-3f) << "axis " << axis;
  }
  for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);

  std::map<std::pair<WeldKey, WeldKey>, int> edges;
  int faces = 0;
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const std::uint32_t ia = mesh->indices[i], ib = mesh->indices[i + 1], ic = mesh->indices[i + 2];
    ASSERT_LT(std::max({ia, ib, ic}), mesh->positions.size());
    const Vec3 a = mesh->positions[ia], b = mesh->positions[ib], cc = mesh->positions[ic];
    const WeldKey ka = weld(a), kb = weld(b), kc = weld(cc);
    if (ka == kb || kb == kc || ka == kc) {
      ADD_FAILURE() << c.name << " triangle " << i / 3 << " has two corners in one place";
      continue;
    }
    const Vec3 face = glm::cross(b - a, cc - a);
    if (glm::length(face) < 1e-9f) continue;
    const Vec3 normals = mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic];
    EXPECT_GT(glm::dot(face, normals), 0) << c.name << " triangle " << i / 3 << " winds backward";
    ++edges[{ka, kb}];
    ++edges[{kb, kc}];
    ++edges[{kc, ka}];
    ++faces;
  }
  EXPECT_GT(faces, 0);
  if (!c.closed) return;
  int open = 0;
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++open;
  }
  EXPECT_EQ(open, 0) << c.name << " has holes or doubled faces";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderMeshBuilderTest,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                    return mesh_builder::box({1, 2, 3});
                  },
                  {1, 2, 3},
                  true},
        ShapeCase{"bevelled",
                  [] {
                    return mesh_builder::bevelled_box({1, 1, 1}, 0.15f, 3);
                  },
                  {1, 1, 1},
                  true},
        ShapeCase{"bevelled flat slab",
                  [] {
                    return mesh_builder::bevelled_box({1, 0.2f, 1}, 0.5f, 4);
                  },
                  {1, 0.2f, 1},
                  true},
        ShapeCase{"bevelled sunk",
                  [] {
                    return mesh_builder::bevelled_box_sunk({1, 0.4f, 1}, 0.15f, 2);
                  },
                  {1, 0.4f, 1},
                  false},
        ShapeCase{"sphere", [] { return mesh_builder::sphere(0.5f, 20, 12); }, {1, 1, 1}, true},
        ShapeCase{"capsule",
                  [] { return mesh_builder::capsule(0.3f, 1.2f, 16, 6); },
                  {0.6f, 1.2f, 0.6f},
                  true},
        ShapeCase{"cylinder", [] { return mesh_builder::cylinder(0.5f, 2, 16); }, {1, 2, 1}, true},
        ShapeCase{"quad",
                  [] {
                    return mesh_builder::quad({2, 1});
                  },
                  {2, 1, 0},
                  false},
        ShapeCase{"plane",
                  [] {
                    return mesh_builder::plane({3, 2});
                  },
                  {3, 0, 2},
                  false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// A sunk box is the rounded box with its bottom cut off: nothing looks down, the only open
// edges run round the bottom, and its sides stand straight there (no bottom rounding).
TEST(RenderMeshTest, SunkBoxIsOpenOnlyAtItsStraightBottom) {
  const MeshPtr mesh = mesh_builder::bevelled_box_sunk({1, 0.4f, 1}, 0.15f, 2);
  for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
    EXPECT_GE(mesh->normals[i].y, -1e-5f) << "vertex " << i << " looks down";
    if (std::abs(mesh->positions[i].y + 0.2f) < 1e-5f) {
      EXPECT_NEAR(mesh->normals[i].y, 0, 1e-5f) << "vertex " << i << " rounds at the bottom";
    }
  }
  std::map<std::pair<WeldKey, WeldKey>, int> edges;
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const WeldKey k[3] = {weld(mesh->positions[mesh->indices[i]]),
                          weld(mesh->positions[mesh->indices[i + 1]]),
                          weld(mesh->positions[mesh->indices[i + 2]])};
    for (int e = 0; e < 3; ++e) ++edges[{k[e], k[(e + 1) % 3]}];
  }
  int bottom_edges = 0;
  for (const auto& [edge, count] : edges) {
    if (edges.count({edge.second, edge.first}) != 0) continue;
    EXPECT_EQ(std::get<1>(edge.first), std::lround(-0.2f * 1e4)) << "a hole above the bottom";
    EXPECT_EQ(std::get<1>(edge.second), std::lround(-0.2f * 1e4)) << "a hole above the bottom";
    ++bottom_edges;
  }
  EXPECT_GT(bottom_edges, 0);
}

TEST(RenderMeshTest, AppendKeepsSubMeshesAndFrontFacesUnderMirroring) {
  Mesh combined;
  mesh_builder::append(combined, *mesh_builder::box({1, 1, 1}));
  // A mirrored copy (x scaled by -1) must still face outward.
  mesh_builder::append(combined, *mesh_builder::box({1, 1, 1}),
                       glm::scale(glm::translate(Mat4{1}, Vec3{3, 0, 0}), Vec3{-1, 1, 1}));
  // Merging puts the plane's 6 indices into the last sub-mesh instead of starting a third, hence
  // 36 + 6 below.
  mesh_builder::append(combined, *mesh_builder::plane({1, 1}), Mat4{1}, /*merge=*/true);
  ASSERT_EQ(combined.submesh_count(), 2u);
  EXPECT_EQ(combined.submesh_for(0).index_count, 36u);
  EXPECT_EQ(combined.submesh_for(1).index_count, 36u + 6u);
  EXPECT_EQ(combined.submesh_for(5).first_index, combined.submesh_for(1).first_index)
      << "materials past the last sub-mesh draw the last one";
  // Indices 36 to 71 are the mirrored box; the merged plane follows from 72.
  for (std::size_t i = 36; i < 72; i += 3) {
    const Vec3 a = combined.positions[combined.indices[i]];
    const Vec3 b = combined.positions[combined.indices[i + 1]];
    const Vec3 c = combined.positions[combined.indices[i + 2]];
    // The vector from the box's centre at x = 3 to the triangle's centre. It points outward for
    // each face of a box, so no stored normals are needed.
    const Vec3 outward = (a + b + c) / 3.0f - Vec3{3, 0, 0};
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), outward), 0) << "triangle " << i / 3;
  }
  EXPECT_NEAR(combined.bounds.max().x, 3.5f, 1e-5f);
}

TEST(RenderMeshTest, WorldBoundsOfATurnedBox) {
  // Centre, then half sizes. The quarter turn swaps the x and z half sizes, 0.5 and 1, and the
  // centre lies on the turning axis, so only the translation moves it in x.
  const MeshBounds local{{0, 0.5f, 0}, {0.5f, 0.5f, 1}};
  const Mat4 m = glm::translate(Mat4{1}, Vec3{10, 0, 0}) * glm::mat4_cast(angle_axis(90, kUp));
  const MeshBounds world = local.transformed(m);
  EXPECT_NEAR(world.center.x, 10, 1e-5f);
  EXPECT_NEAR(world.extents.x, 1, 1e-5f);
  EXPECT_NEAR(world.extents.z, 0.5f, 1e-5f);
}

// The board camera: above the board looking down, screen-up = +z, screen-right = +x.
TEST(RenderCameraTest, BoardCameraPutsPlusXRightAndPlusZUp) {
  Scene scene;
  GameObject& o = scene.create_object("Main Camera");
  auto& camera = o.add_component<Camera>();
  o.transform().set_position({0, 10, 0});
  o.transform().set_euler_angles({90, 0, 0});
  const struct {
    Vec3 world;
    float x, y;
  } cases[] = {{{0, 0, 0}, 0.5f, 0.5f},
               {{2, 0, 0}, 1, 0.5f},
               {{-2, 0, 0}, 0, 0.5f},
               {{0, 0, 2}, 0.5f, 1},
               {{0, 0, -2}, 0.5f, 0}};
  // Which side of the middle, with a margin for rounding.
  const auto side = [](float v) { return v > 0.501f ? 1 : v < 0.499f ? -1 : 0; };
  for (const auto& c : cases) {
    const Vec3 v = camera.world_to_viewport_point(c.world, 1);
    EXPECT_EQ(side(v.x), side(c.x)) << c.world.x << "," << c.world.z;
    EXPECT_EQ(side(v.y), side(c.y)) << c.world.x << "," << c.world.z;
    // Depth is measured along the view direction, not straight to the point: (2, 0, 0) is about
    // 10.2 away but still reads 10.
    EXPECT_NEAR(v.z, 10, 1e-4f);
  }
  // A wider field of view shows the same point nearer the middle.
  const float narrow = camera.world_to_viewport_point({2, 0, 0}, 1).x;
  // At 90 degrees the view reaches 10 units to each side at depth 10, so x = 2 lands near 0.6.
  camera.field_of_view = 90;
  EXPECT_LT(camera.world_to_viewport_point({2, 0, 0}, 1).x, narrow);
}

TEST(RenderCameraTest, MainIsTheTaggedEnabledCamera) {
  Scene scene;
  GameObject& first = scene.create_object("Side");
  first.add_component<Camera>();
  // Created second, so picking the first camera in creation order would give the wrong answer.
  GameObject& tagged = scene.create_object("Main Camera");
  tagged.set_tag("MainCamera");
  auto& main = tagged.add_component<Camera>();
  scene.load();
  EXPECT_EQ(Camera::main(scene), &main);
  main.set_enabled(false);
  // With the tagged camera disabled, an untagged one that is still enabled takes over.
  EXPECT_EQ(Camera::main(scene), first.get_component<Camera>());
  first.set_active(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
}

// The main camera follows every change that decides it, as a walk of the whole scene finds it:
// cameras coming, going, turned off, retagged, drawing into a picture, moved in the scene.
TEST(RenderCameraTest, MainFollowsEveryChangeAsAWalkOfTheSceneFindsIt) {
  Scene scene;
  const auto walk = [&scene]() -> Camera* {
    std::vector<Camera*> cameras;
    collect_live(scene, cameras);
    std::erase_if(cameras, [](const Camera* c) { return c->target_texture != nullptr; });
    for (Camera* c : cameras) {
      if (c->game_object().compare_tag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
  };
  GameObject& rig = scene.create_object("Rig");
  GameObject& preview = scene.create_object("Preview");
  auto& picture = preview.add_component<Camera>();
  picture.target_texture = std::make_shared<Texture>();
  scene.load();
  GameObject* side = nullptr;
  GameObject* main = nullptr;
  struct Step {
    const char* change;
    std::function<void()> apply;
  };
  const Step steps[] = {
      {"only a camera drawing into a picture", [] {}},
      {"a camera added late, under the first root",
       [&] { side = &rig.create_child("Side"); side->add_component<Camera>(); }},
      {"a tagged one added before it in the scene",
       [&] {
         main = &rig.create_child("Main");
         main->set_tag("MainCamera");
         main->add_component<Camera>();
         main->set_sibling_index(0);
       }},
      {"the tagged one untagged", [&] { main->set_tag("Untagged"); }},
      {"moved after the other", [&] { main->set_sibling_index(1); }},
      {"a second camera on the first's object", [&] { side->add_component<Camera>(); }},
      {"the first's first camera off",
       [&] { side->get_component<Camera>()->set_enabled(false); }},
      {"the picture camera draws on the screen", [&] { picture.target_texture = nullptr; }},
      {"its object tagged", [&] { preview.set_tag("MainCamera"); }},
      {"the other retagged, earlier in the scene", [&] { main->set_tag("MainCamera"); }},
      {"its parent deactivated", [&] { rig.set_active(false); }},
      {"its parent back", [&] { rig.set_active(true); }},
      {"it is destroyed at once", [&] { scene.destroy_immediate(*main); }},
      {"the preview moved under the rig, first", [&] {
         preview.set_parent(&rig, /*keep_world=*/false);
         preview.set_sibling_index(0);
       }},
      {"it is marked for destruction", [&] { scene.destroy(preview); }},
      {"and swept", [&] { scene.run_frame(0.02); }},
  };
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(Camera::main(scene), walk()) << step.change;
  }
  EXPECT_NE(Camera::main(scene), nullptr);
}

TEST(RenderWorldTest, GathersLiveRenderersWithMeshesOnly) {
  Scene scene;
  const MeshPtr box = mesh_builder::box({1, 1, 1});
  auto add = [&](const char* name, bool with_mesh) -> GameObject& {
    GameObject& o = scene.create_object(name);
    if (with_mesh) o.add_component<MeshFilter>().mesh = box;
    o.add_component<MeshRenderer>().set_shared_material(make_material(kRed));
    return o;
  };
  add("drawn", true).transform().set_position({4, 0, 0});
  add("no mesh", false);
  add("inactive", true).set_active(false);
  add("disabled", true).get_component<MeshRenderer>()->set_enabled(false);
  // This object has a mesh too, so the single expected item shows that its particle renderer is
  // not gathered.
  GameObject& particles = scene.create_object("particles");
  particles.add_component<MeshFilter>().mesh = box;
  particles.add_component<ParticleRenderer>();
  scene.load();
  std::vector<RenderItem> items;
  collect_render_items(scene, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].renderer->game_object().name(), "drawn");
  // glm matrices are indexed by column, and column 3 holds the translation.
  EXPECT_NEAR(items[0].world[3].x, 4, 1e-6f);
}

// The renderer's one walk finds each kind as a walk per kind would: in scene order, nothing under
// an inactive object or disabled, children of a child found after it, the first light.
TEST(RenderWorldTest, OneWalkFindsWhatAWalkPerKindFinds) {
  Scene scene;
  GameObject& a = scene.create_object("A");
  a.add_component<Light>();
  a.add_component<Camera>();
  GameObject& a_child = a.create_child("A child");
  a_child.add_component<Camera>();
  a_child.add_component<Canvas>();
  a_child.add_component<TrailRenderer>();
  a_child.create_child("Nested").add_component<Canvas>();
  GameObject& hidden = scene.create_object("Hidden");
  hidden.add_component<Light>();
  hidden.create_child("Below hidden").add_component<TextMesh>();
  hidden.set_active(false);
  GameObject& b = scene.create_object("B");
  b.add_component<Camera>().set_enabled(false);
  b.add_component<TextMesh>();
  b.add_component<Light>();
  b.add_component<ParticleSystem>();
  scene.load();

  RenderSet set;
  set.texts.push_back(nullptr);  // a previous frame's leftovers go
  collect_render_set(scene, set);
  const auto each = [&scene]<typename T>(const std::vector<T*>& found) {
    std::vector<T*> expected;
    collect_live(scene, expected);
    EXPECT_EQ(found, expected);
    return found.size();
  };
  EXPECT_EQ(each(set.cameras), 2u);
  EXPECT_EQ(each(set.canvases), 2u);
  EXPECT_EQ(each(set.trails), 1u);
  EXPECT_EQ(each(set.texts), 1u);
  EXPECT_EQ(each(set.particle_systems), 1u);
  EXPECT_EQ(set.light, a.get_component<Light>());
  EXPECT_EQ(set.light, Light::main(scene));
}

TEST(RenderCaptureTest, HeadlessRequestsAreFilledBlankAtTheNextRender) {
  Scene scene;
  scene.load();
  // The texture is handed out at once and filled in place later, so the caller keeps this pointer
  // and watches it.
  const TexturePtr shot = scene.service<ScreenCapture>().request();
  EXPECT_TRUE(shot->empty()) << "nothing is drawn before the render phase";
  scene.run_frame(1.0 / 60);
  ASSERT_FALSE(shot->empty());
  EXPECT_EQ(shot->width, ScreenCapture::kHeadlessWidth);
  EXPECT_EQ(shot->height, ScreenCapture::kHeadlessHeight);
  // With four bytes per pixel, byte 3 is the first pixel's alpha: the blank picture is opaque.
  EXPECT_EQ(shot->pixels[3], 255);
  EXPECT_EQ(scene.service<ScreenCapture>().last(), shot);
}

TEST(RenderCaptureTest, PicturesOfTheWrongLengthFillNothing) {
  Scene scene;
  ScreenCapture& capture = scene.service<ScreenCapture>();
  const TexturePtr shot = capture.request();
  // A 2 by 2 picture at four bytes per pixel takes 16 bytes; this one has 15.
  const std::vector<std::uint8_t> short_pixels(2 * 2 * 4 - 1, 7);
  capture.fulfil(2, 2, short_pixels);
  EXPECT_TRUE(shot->empty());
  EXPECT_TRUE(capture.pending()) << "the request waits for a proper picture";
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 7);
  capture.fulfil(2, 2, pixels);
  EXPECT_EQ(shot->pixels, pixels);
  EXPECT_FALSE(capture.pending());
}

TEST(RenderCaptureTest, RequestsOfOneFrameEachGetThePicture) {
  Scene scene;
  ScreenCapture& capture = scene.service<ScreenCapture>();
  const TexturePtr first = capture.request();
  const TexturePtr second = capture.request();
  std::vector<std::uint8_t> pixels(2 * 2 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
  capture.fulfil(2, 2, pixels);
  EXPECT_EQ(first->pixels, pixels);
  EXPECT_EQ(second->pixels, pixels);
  EXPECT_NE(first, second) << "each caller owns its picture";
  EXPECT_EQ(capture.last(), second);
}

}  // namespace
}  // namespace engine
