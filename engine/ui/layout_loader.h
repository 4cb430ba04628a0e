#pragma once

// Screens as data: one JSON file per screen, layer, panel or template, an object tree of names,
// rect transforms and controls with their fields, sprites by name (assets/Pondrix/UI/README.md
// is the designers' description). The loader knows only the controls registered with it (the
// engine's own: engine_layout_controls()); the game's code attaches its components afterwards and
// finds what it needs by child path, so those paths are the one contract between code and data.
//
// Loading is all or nothing. A file is read and checked completely first (syntax, unknown
// control or field, wrong type, value out of range, duplicate sibling name, unknown sprite,
// element path that leads nowhere); a fault is one error line, "<file>: <element path>:
// <control>: <what>", and nothing of that file is built. Building a checked layout cannot fail.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/json_fields.h"
#include "engine/ui/sprite.h"

namespace engine {

class GameObject;
class Scene;
class SpriteLibrary;

// Resolves the element paths a control names, once its tree is built: "Face/Label" lies under
// the control's own object, "/Head/BtnSkip" under the layout's root (its name left out).
class LayoutLinks {
 public:
  LayoutLinks(GameObject& self, GameObject& root, std::vector<std::function<void()>>& deferred)
      : self_(&self), root_(&root), deferred_(&deferred) {}
  // The element, or null for an empty path. Paths were checked when the file was read.
  [[nodiscard]] GameObject* find(std::string_view path) const;
  [[nodiscard]] GameObject& self() const { return *self_; }
  // Runs `link` once every control of the tree is attached: a control that holds another
  // element's control (a button's target graphic below it) takes it there.
  void later(std::function<void()> link) const { deferred_->push_back(std::move(link)); }

 private:
  GameObject* self_;
  GameObject* root_;
  std::vector<std::function<void()>>* deferred_;
};

// Reads one control entry of a layout: the strict field reads plus sprites by name and paths to
// other elements (checked against the finished tree before anything is built).
class ControlReader : public json::FieldReader {
 public:
  struct PathCheck {
    std::string key;
    std::string path;
    std::string context;
  };

  ControlReader(const json::Json& object, std::string context, json::FieldFault& fault,
                const SpriteLibrary& sprites, std::vector<PathCheck>& paths);

  // A sprite by name; "" means none.
  bool sprite(const char* key, Sprite& field, bool required = false);
  // An element path ("Face", "/Head/BtnSkip"); "" means none.
  bool path(const char* key, std::string& field, bool required = false);

 private:
  const SpriteLibrary* sprites_;
  std::vector<PathCheck>* paths_;
};

// What a control entry does to its object, run once the whole tree stands.
using ControlBuild = std::function<void(GameObject& object, const LayoutLinks& links)>;
// Reads a control entry (every field it knows; the loader reports the rest as unknown) and
// returns its build step. Not called again for building: the step carries the values.
using ControlParse = std::function<ControlBuild(ControlReader& reader)>;

// The control types a layout may name, by their "type".
class LayoutControls {
 public:
  void add(std::string type, ControlParse parse);
  [[nodiscard]] const ControlParse* find(std::string_view type) const;
  [[nodiscard]] std::vector<std::string> types() const;

 private:
  std::map<std::string, ControlParse, std::less<>> parsers_;
};

// The engine's controls: Canvas, Image, RawImage, Text, CanvasGroup, Button, Toggle, InputField,
// ScrollRect, GridLayoutGroup, ContentSizeFitter, RectMask.
[[nodiscard]] LayoutControls engine_layout_controls();

struct LayoutContext {
  const SpriteLibrary& sprites;
  const LayoutControls& controls;
};

// A checked layout file, ready to build any number of times.
class Layout {
 public:
  struct Node;

  [[nodiscard]] const std::string& file() const { return file_; }
  // The root element's name.
  [[nodiscard]] const std::string& name() const;

  // Builds the tree as a new object under `parent` (null: a scene root) and returns its root.
  // The tree is assembled inactive and then takes its laid-out active flags, so creation and
  // enable hooks (in a loaded scene) see every element and control in place.
  GameObject& build(Scene& scene, GameObject* parent = nullptr) const;
  // Builds the tree as a template (outside the live scene, for instantiate()).
  GameObject& build_template(Scene& scene) const;

  // Whether the tree has an element at `path` below the root ("Head/BtnSkip"; "" is the root).
  [[nodiscard]] bool has_path(std::string_view path) const;
  // Every element's path below the root, in file order.
  [[nodiscard]] std::vector<std::string> paths() const;

 private:
  friend std::optional<Layout> parse_layout(std::string_view, const std::string&,
                                            const LayoutContext&, std::string*);
  void build_into(GameObject& root) const;

  std::string file_;
  std::shared_ptr<const Node> root_;
};

// Reads a layout from text; `label` names the file in the error line.
[[nodiscard]] std::optional<Layout> parse_layout(std::string_view text, const std::string& label,
                                                 const LayoutContext& context, std::string* error);
[[nodiscard]] std::optional<Layout> load_layout(const std::filesystem::path& file,
                                                const LayoutContext& context, std::string* error);

}  // namespace engine
