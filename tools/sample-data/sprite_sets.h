// Collects the masks of one "SMAN" sprite file, group by group, and writes it
// with run-length coded masks (every draw that remaps, shades or zooms acts
// only on those), with or without a palette.
#pragma once

#include "fixtures/bytes.h"
#include "fixtures/sman_writer.h"
#include "tools/sample-data/canvas.h"
#include "tools/sample-data/palettes.h"

#include <cstdint>
#include <vector>

namespace sample {

// One mask: its pixels and its hot spot.
struct mask_art {
  canvas image{1, 1};
  int hot_x = 0, hot_y = 0;
};

class set_builder {
 public:
  // An empty canvas still gives a mask: every mask is at least 1x1.
  void add(const canvas& c, int hot_x, int hot_y);
  void add(const mask_art& m) { add(m.image, m.hot_x, m.hot_y); }
  // A 1x1 transparent mask, for indexes nothing draws.
  void add_blank();
  // Blank masks up to `count` in the current group.
  void pad_group_to(int count);
  // The next mask starts a new group.
  void next_group();
  int group_size() const { return static_cast<int>(sprites_.size()) - groups_.back(); }
  int count() const { return static_cast<int>(sprites_.size()); }

  fixtures::bytes file() const { return write(nullptr); }
  fixtures::bytes file(const palette& p) const { return write(&p); }

 private:
  fixtures::bytes write(const palette* p) const;

  std::vector<fixtures::sman_sprite> sprites_;
  std::vector<uint16_t> groups_{0};
};

}  // namespace sample
