#include "world/transport.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/policy.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr char transport_vocabulary[] = "Transport\0*";
constexpr int transport_group = 8;
constexpr int transport_mask = 9;
constexpr int32_t glow_step = 0x6666;   // 0.4 frames a tick

// The glow's draw order: behind what stands on the pad, or further forward
// where nothing solid to its right would cover it.
int16_t glow_z(const game_object& o, int lift) {
  return static_cast<int16_t>((resting_x(o.cell_x) - resting_y(o.cell_y) + lift) * 16);
}

// Whether an object in play other than `except` stands on (x, y).
bool cell_taken(int x, int y, const game_object* except) {
  for (int slot = 0; slot < object_table.count; ++slot) {
    const game_object* o = man_at(slot);
    if (o && o != except && o->active && o->cell_x == x && o->cell_y == y) return true;
  }
  return false;
}

}  // namespace

transport::transport(int x, int y) {
  order_find(orders, transport_code, transport_vocabulary);
  // A level holding more transports than the list keeps has the extra ones
  // glow unlisted: no order list can name them and none leads anywhere.
  transport_list.add(this);
  kind = kind_inert;
  depth = 8;
  sprite_group = transport_group;
  place_at_cell(*this, x, y, transport_mask, transport_group);
  sprite_record r = scene_get(sprite);
  base_frame = r.mask;
  r.x = static_cast<int16_t>(resting_x(x) + 4);
  r.y = static_cast<int16_t>(resting_y(y) - 2);
  r.z = glow_z(*this, 628);
  r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::fog_glass));
  r.flags |= policy::sprite_flags.translucent;
  scene_put(sprite, r);
  set_cell_code(current_map, x, y, transport_cell_code);
}

void transport::update() {
  sprite_record r = scene_get(sprite);
  if (!moving) {
    moving = 1;
    uint32_t right = cell_flags_at(cell_x + 1, cell_y);
    if (!(right & cell_solid) || (right & cell_blocks_push)) r.z = glow_z(*this, 640);
  }
  // Kept within the eight frames so that a long level cannot overflow it.
  frame_position = (frame_position + glow_step) & 0x7FFFF;
  r.mask = static_cast<uint16_t>(base_frame + (pixels(frame_position) & 7));
  scene_put(sprite, r);
}

// The partner named by the first command line of the block, unless something
// stands on the partner's pad. A partner index that names no transport leads
// nowhere.
intptr_t transport::partner_answer() {
  if (order_next(orders) != 0) return -1;
  const int32_t n = order_int(orders);
  const game_object* to = transport_list.at(n);
  if (!to || cell_taken(to->cell_x, to->cell_y, to)) return -1;
  return n;
}

intptr_t transport::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  if (type != msg_query) return object_message(*this, type, arg);
  switch (arg) {
    case 0: return partner_answer();
    case query_blocks_cell: return 1;
    case query_blocks_move: case query_body: case query_opens_doors: return 0;
    default: return object_message(*this, type, arg);
  }
}

}  // namespace world
