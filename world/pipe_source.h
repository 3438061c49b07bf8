// A tank of coloured liquid. It feeds the nearest vent to its right on its
// row (at most four cells away) and pours while that vent points anywhere
// but left; once empty it sends a draining flow after the liquid and goes.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class pipe_source : public game_object {
 public:
  pipe_source(int cell_x, int cell_y, int variant);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t colour = 0;
  uint8_t vent = 255;   // vent_list index of the vent it feeds
  int32_t level = 0;    // 16.16: 0 full, 1.0 empty

 private:
  void search();
  intptr_t vent_direction() const;
  void start_flow(intptr_t direction);
};

constexpr uint8_t source_search = 58;
constexpr uint8_t source_waiting = 20;
constexpr uint8_t source_pouring = 17;

}  // namespace world
