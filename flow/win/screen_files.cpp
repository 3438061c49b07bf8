// The screens' archive, pictures and sprite sets over the Windows library.
#include "flow/screen_library.h"

#include "data/archive.h"
#include "flow/win/screen_parts.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "winlib/spriteset.h"

namespace flow::policy {

// Wraps the library's picture so that the screens' code can hold it by pointer without knowing the
// library's type.
struct picture {
  winlib::picture p;
};

struct sprite_set {
  winlib::spriteset set;
};

namespace {

data::data_archive screen_archive;

}  // namespace

bool open_archive(const char* path) { return data::arc_open(screen_archive, path); }
void close_archive() { data::arc_close(screen_archive); }

picture* open_picture(const char* name, bool fit) {
  auto* p = new picture;
  // On failure the wrapper is deleted and null returned. The picture functions below accept that
  // null: sizes are 0, colours are null and drawing does nothing.
  if (!winlib::picture::open(p->p, name, 0)) {
    delete p;
    return nullptr;
  }
  if (fit) winlib::picture::remap(p->p);
  return p;
}

void close_picture(picture* p) { delete p; }
int picture_width(const picture* p) { return p ? p->p.width : 0; }
int picture_height(const picture* p) { return p ? p->p.height : 0; }
const uint8_t* picture_colours(const picture* p) {
  // 768 bytes are 256 colours of 3 bytes; a palette of any other size counts as none.
  return p && p->p.palette.size() == 768 ? p->p.palette.data() : nullptr;
}
void draw_picture(picture* p, int x, int y) {
  if (p) winlib::picture::draw(p->p, x, y);
}
void reset_palette_pool() { winlib::palette_pool_reset(); }

// Returns a set object whether or not the load succeeds, and the caller owns it until free_set.
sprite_set* load_set(const char* name) {
  auto* s = new sprite_set;
  winlib::spriteset::load(s->set, name);
  return s;
}

sprite_set* create_set(int count) {
  auto* s = new sprite_set;
  winlib::spriteset::create(s->set, count);
  return s;
}

void free_set(sprite_set* s) {
  // The masks are released while the set still exists; a null set passes through, as deleting null
  // does nothing.
  if (s) winlib::spriteset::release_shared(s->set);
  delete s;
}

void append_set(sprite_set* s, const sprite_set* other) { winlib::spriteset::append(s->set, other->set); }
void remap_set(sprite_set* s, const uint8_t* palette) { winlib::spriteset::remap(s->set, palette); }
void remap_set_shared(sprite_set* s) { winlib::spriteset::remap_shared(s->set); }

const uint8_t* set_colours(const sprite_set* s) {
  return s->set.palette.size() == 768 ? s->set.palette.data() : nullptr;
}

int mask_count(const sprite_set* s) { return s->set.count(); }

// A group out of range gives the mask count. With 3 groups, group_first(s, 3) is therefore the end
// of group 2, and a loop from one group's first mask to the next needs no special case for the
// last.
int group_first(const sprite_set* s, int group) {
  return group >= 0 && group < s->set.group_count() ? s->set.groups[size_t(group)] : s->set.count();
}

mask_shape mask_of(const sprite_set* s, int mask) {
  // A mask outside the set has an empty shape instead of reading past the array.
  if (mask < 0 || mask >= s->set.count()) return {};
  const winlib::spritemask& m = s->set.masks[size_t(mask)];
  return {m.width, m.height, m.hot_x, m.hot_y};
}

// The library's set behind a screen set, for the other Windows files.
winlib::spriteset& library_set(sprite_set* s) { return s->set; }

}  // namespace flow::policy
