/*
 * Opens the layer named in its field once, at the first map-load event that finds a LayerGroup; an
 * event without one leaves it armed for the next.
 */
#include "app/dev_layer_opener.h"

#include "engine/core/log.h"
#include "ui/layer_group.h"

namespace pondrix::app {

void DevLayerOpener::on_create() {
  // Made once, so on_disable() removes the same handler on_enable() added.
  landed_action = make_handler([this] { open(); });
}

void DevLayerOpener::on_enable() {
  EventController::AddListener(Game_Event::Map_Load_Success, landed_action);
}

void DevLayerOpener::on_disable() {
  EventController::RemoveListener(Game_Event::Map_Load_Success, landed_action);
}

void DevLayerOpener::open() {
  LayerGroup* layers = LayerGroup::Instance();
  if (opened || !layers) return;
  opened = true;
  if (layer == "PH") {
    layers->open_layer("PH", [] { engine::log("stamina window: the blocked level starts now"); });
  } else {
    layers->open_layer(layer);
  }
}

}  // namespace pondrix::app
