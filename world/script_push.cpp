/*
 * Makes a figure push the active pushable in the cell beside it. A refused push leaves the orders
 * where they are, a successful one moves them to the next line, and with no pushable there nothing
 * changes.
 */
#include "world/script_push.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"

namespace world {

void script_push(game_object& figure, order_cursor& orders, int side) {
  const int bx = figure.cell_x + side;
  for (int i = pushable_list.count - 1; i >= 0; --i) {
    game_object* o = pushable_list.at(i);
    if (!o || !o->active || o->cell_x != bx || o->cell_y != figure.cell_y) continue;
    const uint8_t shove = side < 0 ? walk_left : walk_right;
    // A blocked cell above refuses first, so the nudge is not even sent.
    if ((cell_flags_at(bx, figure.cell_y - 1) & cell_blocks_push) || o->message(msg_nudge, side) != 1) {
      set_state(figure, idle);
      anim_select(figure, shove, shove);
      return;
    }
    o->message(msg_nudge, figure.speed / 2);
    set_state(figure, shove);
    figure.last_state = side < 0 ? step_left : step_right;
    return order_line(orders);
  }
}

}  // namespace world
