#pragma once

#include "ui/record_label.h"

namespace pondrix {

// The level label: "Level " and the number of the level being played (the record counts the
// completed ones, so a new player reads "Level 1"); in Chinese "第 N 关". Redrawn on every
// UIEvent Update_Level. Each label publishes that event on its own first frame, so every level
// label shows the saved level at launch.
class LevelHelper : public engine::Cloneable<LevelHelper, RecordLabel> {
 public:
  LevelHelper() : Cloneable(UIEvent::Update_Level) {}

  void update_level();

  [[nodiscard]] const char* type_name() const override { return "LevelHelper"; }

 protected:
  void on_start() override;
  void redraw() override { update_level(); }
};

}  // namespace pondrix
