/*
 * Turns JSON text into a checked tree of nodes, and that tree into game objects. Reading goes
 * depth first through read_node and stops at the first fault, which the readers share through one
 * FieldFault; element paths named by controls are only collected on the way and tested once the
 * elements they may lead to have been read. Building then makes fixed passes over an inactive
 * root: objects and transforms, controls, deferred links, active flags. The later passes pair
 * nodes with objects by child index, so they depend on the first pass creating children in node
 * order.
 */
#include "engine/ui/layout_loader.h"

#include <set>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_library.h"

namespace engine {

// One element as read from the file. The initial values are what an element gets when a field is
// left out, and `controls` holds build steps that already carry their values, so building never
// goes back to the JSON.
struct Layout::Node {
  std::string name;
  bool active = true;
  std::string tag;
  // The RectTransform's values; every element has one (a layout is an interface tree).
  Vec2 anchor_min{0, 0};
  Vec2 anchor_max{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0, 0};
  Vec2 size_delta{0, 0};
  Vec2 offset{0, 0};  // the Transform's local x, y: where slides and tweens start from
  Vec2 scale{1, 1};
  float rotation = 0;
  std::vector<ControlBuild> controls;
  std::vector<Node> children;

  // Walks down one name at a time: "Head/BtnSkip" looks for "Head" among the children, then for
  // "BtnSkip" among that child's. An empty path gives this node itself. A leading or doubled "/"
  // yields an empty part, which matches no checked name, so the result is null.
  [[nodiscard]] const Node* find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
      const std::size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      const Node* next = nullptr;
      for (const Node& child : node->children) {
        if (child.name == part) {
          next = &child;
          break;
        }
      }
      if (!next) return nullptr;
      node = next;
      // The last part has to be handled apart: npos + 1 wraps to 0, so substr would return the
      // same part again and the walk would not end there.
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
  }
};

namespace {

using json::FieldFault;
using json::FieldReader;
using json::Json;

// Element positions and sizes in canvas units; far beyond any screen, but finite.
constexpr float kMaxUnits = 100000;

// State shared by the whole recursion. Paths from the root wait here because they may name an
// element that comes later in the file.
struct Reading {
  const LayoutContext& context;
  FieldFault& fault;
  // Root-relative paths to check once the whole tree is read.
  std::vector<ControlReader::PathCheck> root_paths;
};

// Order matters: the "anchor" shorthand sets its values first and the explicit fields overwrite
// them. "anchor": [0.5, 1] alone pins both anchors there with a size of 100 by 100; adding
// "size_delta": [40, 20] makes it 40 by 20.
void read_rect(FieldReader& r, Layout::Node& node) {
  // A true value changes nothing, since the node's default anchors (0, 0) to (1, 1) with zero
  // size_delta already fill the parent.
  if (r.has("stretch")) {
    bool stretch = false;
    if (r.boolean("stretch", stretch) && !stretch) {
      r.fail("field \"stretch\": only true is meaningful (leave it out otherwise)");
      return;
    }
  }
  if (r.has("anchor")) {
    if (r.has("anchor_min") || r.has("anchor_max")) {
      r.fail("field \"anchor\": give either \"anchor\" or \"anchor_min\"/\"anchor_max\"");
      return;
    }
    Vec2 anchor{0.5f, 0.5f};
    if (r.vec2("anchor", anchor, 0, 1)) node.anchor_min = node.anchor_max = anchor;
    // A pinned element without a size would be invisible; the engine's default is 100 units.
    node.size_delta = {100, 100};
  }
  r.vec2("anchor_min", node.anchor_min, 0, 1);
  r.vec2("anchor_max", node.anchor_max, 0, 1);
  r.vec2("pivot", node.pivot, -10, 10);
  r.vec2("anchored_position", node.anchored_position, -kMaxUnits, kMaxUnits);
  r.vec2("size_delta", node.size_delta, -kMaxUnits, kMaxUnits);
  // Equal anchors are fine, as they pin the element to a point. A lone "anchor_min" is compared
  // with the default maximum of 1, and a lone "anchor_max" with the default minimum of 0.
  if (r.ok() && (node.anchor_min.x > node.anchor_max.x || node.anchor_min.y > node.anchor_max.y)) {
    r.fail("\"anchor_min\" lies beyond \"anchor_max\"");
  }
}

// Names become the path parts that Node::find compares, so an empty name or one containing "/"
// could never be reached by a path.
bool valid_name(FieldReader& r, const std::string& name) {
  if (name.empty()) return r.fail("field \"name\": an element needs a name");
  if (name.find('/') != std::string::npos) {
    return r.fail("field \"name\": \"" + name + "\" has a \"/\", which separates path parts");
  }
  return true;
}

// Checks a path a control named, relative to `node`; the message names the control's context.
bool check_path(const Layout::Node& from, const ControlReader::PathCheck& check, FieldFault& fault,
                const std::string& from_path) {
  if (from.find(check.path)) return true;
  // The first fault keeps its message; a later failed check still returns false but does not
  // replace it.
  if (!fault.failed()) {
    fault.message = check.context + ": field \"" + check.key + "\": no element \"" + check.path +
                    "\" under " + from_path;
  }
  return false;
}

// The list under `key`, when present (and marked read); a fault when it is not a list.
const Json* list_field(FieldReader& r, const Json& value, const char* key,
                       std::string_view expected) {
  // Null stands for an earlier fault, an absent key or a value of the wrong type, so callers must
  // look at r.ok() to tell a fault from a missing list.
  if (!r.ok() || !r.has(key)) return nullptr;
  r.take(key);
  const Json& list = value.at(key);
  if (!list.is_array()) {
    r.fail("field \"" + std::string(key) + "\": expected " + std::string(expected));
    return nullptr;
  }
  return &list;
}

// Reads one element and its subtree. `path` is the element path used in messages.
void read_node(const Json& value, const std::string& parent_path, const std::string& fallback,
               Reading& reading, Layout::Node& node) {
  // Until the name has been read, messages place the element by its position, such as
  // "Screen/children[2]"; the rename below switches them to its real path.
  FieldReader r(value, parent_path.empty() ? fallback : parent_path + "/" + fallback,
                reading.fault);
  if (!r.ok()) return;
  if (!r.string("name", node.name, true) || !valid_name(r, node.name)) return;
  const std::string path = parent_path.empty() ? node.name : parent_path + "/" + node.name;
  r.rename(path);

  r.boolean("active", node.active);
  r.string("tag", node.tag);
  r.object("rect", [&node](FieldReader& rect) { read_rect(rect, node); });
  r.vec2("offset", node.offset, -kMaxUnits, kMaxUnits);
  r.vec2("scale", node.scale, -1000, 1000);
  r.number("rotation", node.rotation, -3600, 3600);

  // These paths are relative to this element, whose children are not read yet, so they are kept
  // until the end of the function.
  std::vector<ControlReader::PathCheck> own_paths;
  if (const Json* list = list_field(r, value, "components", "a list of controls")) {
    std::set<std::string, std::less<>> types;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& entry = (*list)[i];
      const std::string where = path + ": components[" + std::to_string(i) + "]";
      std::string type;
      // This reader only fetches the type and is never finished, because it would report the
      // control's other fields as unknown. The ControlReader below goes over the same entry again
      // and does the strict check.
      FieldReader head(entry, where, reading.fault);
      if (!head.string("type", type, true)) return;
      const ControlParse* parse = reading.context.controls.find(type);
      if (!parse) {
        r.fail("unknown control \"" + type + "\"");
        return;
      }
      // One control of each kind: code finds controls on an element by their type.
      if (!types.insert(type).second) {
        r.fail("a second \"" + type + "\" control (one of each kind per element)");
        return;
      }
      std::vector<ControlReader::PathCheck> checks;
      ControlReader control(entry, path + ": " + type, reading.fault, reading.context.sprites,
                            checks);
      // The type was read through `head`, so this second reader has to be told about it, or
      // finish() would report it as unknown.
      control.take("type");
      ControlBuild build = (*parse)(control);
      control.finish();
      if (!r.ok()) return;
      for (ControlReader::PathCheck& check : checks) {
        // ControlReader::path records neither an empty path nor a lone "/", so front() is valid
        // and something remains after the slash is removed: "/Head/BtnSkip" becomes
        // "Head/BtnSkip".
        if (check.path.front() == '/') {
          check.path.erase(0, 1);
          reading.root_paths.push_back(std::move(check));
        } else {
          own_paths.push_back(std::move(check));
        }
      }
      // A parser may return no build step. An empty function must not be stored, since calling it
      // in attach_controls would throw.
      if (build) node.controls.push_back(std::move(build));
    }
  }
  if (!r.ok()) return;

  if (const Json* list = list_field(r, value, "children", "a list of elements")) {
    std::set<std::string, std::less<>> names;
    node.children.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      // The reference stays good during the recursion, which appends only to the child's own list,
      // never to this one.
      Layout::Node& child = node.children.emplace_back();
      read_node((*list)[i], path, "children[" + std::to_string(i) + "]", reading, child);
      if (!r.ok()) return;
      // The name is known only after the child has been read. Node::find takes the first match, so
      // a second child of the same name would be out of reach.
      if (!names.insert(child.name).second) {
        r.fail("two children named \"" + child.name + "\" (paths must be unique)");
        return;
      }
    }
  }
  // Has to follow the last field read, since it reports the keys that nothing has taken. The
  // subtree is complete by now, so the element's own paths can be looked up.
  r.finish();
  for (const ControlReader::PathCheck& check : own_paths) {
    if (!check_path(node, check, reading.fault, path)) return;
  }
}

// First build pass: creates the objects and sets their transforms, but attaches no controls, so
// that a control built later can find any element of the tree.
void apply_node(const Layout::Node& node, GameObject& object) {
  if (!node.tag.empty()) object.set_tag(node.tag);
  auto& rect = object.add_component<RectTransform>();
  rect.anchor_min = node.anchor_min;
  rect.anchor_max = node.anchor_max;
  rect.pivot = node.pivot;
  rect.anchored_position = node.anchored_position;
  rect.size_delta = node.size_delta;
  if (node.offset != Vec2{0, 0}) object.transform().set_local_position({node.offset, 0});
  if (node.scale != Vec2{1, 1}) object.transform().set_local_scale({node.scale.x, node.scale.y, 1});
  if (node.rotation != 0) object.transform().set_local_euler_angles({0, 0, node.rotation});
  for (const Layout::Node& child : node.children) {
    // Creation order is what lets attach_controls and activate_children match child(i) with
    // children[i]. Each child stays off, whatever the file says, until activate_children.
    GameObject& made = object.create_child(child.name);
    made.set_active(false);
    apply_node(child, made);
  }
}

void attach_controls(const Layout::Node& node, GameObject& object, GameObject& root,
                     std::vector<std::function<void()>>& deferred) {
  // This object lives only for the current call, while deferred functions run after the whole
  // pass. A build step that calls later() must therefore capture the objects it found, not a
  // reference to `links`.
  const LayoutLinks links(object, root, deferred);
  for (const ControlBuild& build : node.controls) build(object, links);
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    attach_controls(node.children[i], *object.child(i), root, deferred);
  }
}

// Children take their own flags; the caller sets the root's last.
void activate_children(const Layout::Node& node, GameObject& object) {
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    GameObject& child = *object.child(i);
    // Deeper levels come first, so an element's flag is set only when everything below it already
    // has its own.
    activate_children(node.children[i], child);
    child.set_active(node.children[i].active);
  }
}

// Lists a parent before its descendants: a root with A (holding B) and C gives "A", "A/B", "C".
void collect_paths(const Layout::Node& node, const std::string& prefix,
                   std::vector<std::string>& out) {
  for (const Layout::Node& child : node.children) {
    const std::string path = prefix.empty() ? child.name : prefix + "/" + child.name;
    out.push_back(path);
    collect_paths(child, path, out);
  }
}

}  // namespace

// "/" alone is the root, "/Head" is searched from the root and "Head" from the control's own
// object.
GameObject* LayoutLinks::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') {
    path.remove_prefix(1);
    return path.empty() ? root_ : root_->find(path);
  }
  return self_->find(path);
}

ControlReader::ControlReader(const Json& object, std::string context, FieldFault& fault,
                             const SpriteLibrary& sprites, std::vector<PathCheck>& paths)
    : FieldReader(object, std::move(context), fault), sprites_(&sprites), paths_(&paths) {}

bool ControlReader::sprite(const char* key, Sprite& field, bool required) {
  std::string name;
  // With the key absent, string() decides whether that is a fault, and `field` keeps its value
  // instead of being cleared like an explicit "".
  if (!has(key)) return string(key, name, required);
  if (!string(key, name)) return false;
  if (name.empty()) {
    field.reset();
    return true;
  }
  Sprite found = sprites_->find(name);
  if (!found) return fail(std::string("field \"") + key + "\": unknown sprite \"" + name + "\"");
  field = std::move(found);
  return true;
}

// Only notes the path for a later check, since the target may not have been read yet. An empty
// path and "/" need no check: one means no element, the other the root, which exists.
bool ControlReader::path(const char* key, std::string& field, bool required) {
  if (!string(key, field, required)) return false;
  if (!field.empty() && field != "/") paths_->push_back({key, field, context()});
  return true;
}

// Adding a type that is already registered replaces its parser.
void LayoutControls::add(std::string type, ControlParse parse) {
  parsers_[std::move(type)] = std::move(parse);
}

// The returned pointer refers into the map and stays valid when other types are added.
const ControlParse* LayoutControls::find(std::string_view type) const {
  const auto it = parsers_.find(type);
  return it == parsers_.end() ? nullptr : &it->second;
}

std::vector<std::string> LayoutControls::types() const {
  std::vector<std::string> out;
  for (const auto& [type, parse] : parsers_) out.push_back(type);
  return out;
}

const std::string& Layout::name() const {
  return root_->name;
}

// The root is switched off before anything is added and switched on last, so the passes in between
// work on an inactive tree.
void Layout::build_into(GameObject& root) const {
  const bool was_active = root.active_self();
  root.set_active(false);
  apply_node(*root_, root);
  std::vector<std::function<void()>> links;
  attach_controls(*root_, root, root, links);
  // Links run in the order they were added. A link must not call later() itself, because growing
  // the vector would invalidate this loop.
  for (const std::function<void()>& link : links) link();
  activate_children(*root_, root);
  // Both flags must be true: a root that was inactive before the build stays inactive even if the
  // layout marks it active.
  root.set_active(was_active && root_->active);
}

GameObject& Layout::build(Scene& scene, GameObject* parent) const {
  GameObject& root = parent ? parent->create_child(root_->name) : scene.create_object(root_->name);
  build_into(root);
  return root;
}

GameObject& Layout::build_template(Scene& scene) const {
  GameObject& root = scene.create_template(root_->name);
  build_into(root);
  return root;
}

bool Layout::has_path(std::string_view path) const {
  return root_->find(path) != nullptr;
}

std::vector<std::string> Layout::paths() const {
  std::vector<std::string> out;
  collect_paths(*root_, "", out);
  return out;
}

// `error` may be null and is written only on failure. A fault leaves a partly filled tree, which
// is dropped here and never reaches a Layout.
std::optional<Layout> parse_layout(std::string_view text, const std::string& label,
                                   const LayoutContext& context, std::string* error) {
  std::string reason;
  const std::optional<Json> value = json::parse(text, &reason);
  if (!value) {
    if (error) *error = label + ": " + reason;
    return std::nullopt;
  }
  FieldFault fault;
  Reading reading{context, fault, {}};
  auto root = std::make_shared<Layout::Node>();
  read_node(*value, "", "(root)", reading, *root);
  for (const ControlReader::PathCheck& check : reading.root_paths) {
    if (fault.failed()) break;
    check_path(*root, check, fault, root->name);
  }
  if (fault.failed()) {
    if (error) *error = label + ": " + fault.message;
    return std::nullopt;
  }
  Layout layout;
  layout.file_ = label;
  // The tree becomes const here, so copies of a Layout can share it and build from it repeatedly.
  layout.root_ = std::move(root);
  return layout;
}

std::optional<Layout> load_layout(const std::filesystem::path& file, const LayoutContext& context,
                                  std::string* error) {
  const std::optional<std::string> text = json::read_file(file, error);
  if (!text) return std::nullopt;
  return parse_layout(*text, file.string(), context, error);
}

}  // namespace engine
