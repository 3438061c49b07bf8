/*
 * Turns each canvas into a sprite as it is added and writes them all, with their group starts, as
 * one file.
 */
#include "tools/sample-data/sprite_sets.h"

namespace sample {

void set_builder::add(const canvas& c, int hot_x, int hot_y) {
  sprites_.push_back(fixtures::sman_sprite_from(c.pixels, c.width, c.height, hot_x, hot_y, true));
}

void set_builder::add_blank() { add(canvas(1, 1), 0, 0); }

void set_builder::pad_group_to(int count) {
  while (group_size() < count) add_blank();
}

void set_builder::next_group() { groups_.push_back(static_cast<uint16_t>(sprites_.size())); }

fixtures::bytes set_builder::write(const palette* p) const {
  fixtures::sman_set set;
  set.rle = true;
  set.sprites = sprites_;
  if (p) set.palette = fixtures::bytes(p->begin(), p->end());
  set.groups = groups_;
  // Closes the last group: starts 0 and 3 with five sprites become 0, 3, 5.
  set.groups.push_back(static_cast<uint16_t>(sprites_.size()));
  return fixtures::sman_write(set);
}

}  // namespace sample
