// Stand-ins for what the zone session's decisions meet in either build: a
// level scene, a text scene and a sample player of the world, and a
// recording session platform. Header-only, so that the Windows and the DOS
// build's tests share them.
#pragma once

#include "flow/session_platform.h"
#include "world/class_lists.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/text_scene.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace flow_fakes {

// A level scene of plain records: group g starts at mask 100 g.
struct level_scene {
  // A slot counts as taken while its allocated flag is set. Allocation hands out the lowest free
  // index, and -1 once all 1584 are taken.
  std::vector<world::sprite_record> sprites = std::vector<world::sprite_record>(1584);
  // The table holds `this` for the callbacks, which get it back as `self`, and its own address is
  // what gets bound. A scene therefore has to stay where it was built; a copy's callbacks would
  // work on the first object's sprites.
  world::sprite_scene ops{
      this,
      [](void* self) {
        auto& s = static_cast<level_scene*>(self)->sprites;
        for (size_t i = 0; i < s.size(); ++i)
          if (!(s[i].flags & world::policy::sprite_flags.allocated)) {
            // Clears what the slot's last user left, since freeing a slot resets only its flags.
            s[i] = {};
            s[i].flags = world::policy::sprite_flags.allocated;
            return int(i);
          }
        return -1;
      },
      [](void* self, int slot) {
        auto& s = static_cast<level_scene*>(self)->sprites;
        // A slot out of range, -1 included, is ignored here, while reading or writing one throws
        // from at().
        if (slot >= 0 && size_t(slot) < s.size()) s[size_t(slot)].flags = 0;
      },
      [](void* self, int slot) { return static_cast<level_scene*>(self)->sprites.at(size_t(slot)); },
      [](void* self, int slot, const world::sprite_record& r) {
        static_cast<level_scene*>(self)->sprites.at(size_t(slot)) = r;
      },
      [](void*, int group) { return 100 * group; },
      [](void*, world::drawer_kind kind) { return int(kind) + 1; }};
  // Initialised after `ops`, so the table is complete when it is bound. The destructor binds the
  // earlier scene again, so scenes that overlap have to end in the reverse order of their making.
  const world::sprite_scene* before = world::bind_level_scene(&ops);
  ~level_scene() { world::bind_level_scene(before); }

  int in_use() const {
    int n = 0;
    for (const auto& r : sprites) n += (r.flags & world::policy::sprite_flags.allocated) != 0;
    return n;
  }
};

// Text masks that remember what was rendered into them.
struct text_scene {
  std::map<int, std::string> shown;
  // The lowest free mask goes out first, and -1 when all 32 are in use. Releasing a mask also
  // drops its text from `shown`.
  std::vector<bool> used = std::vector<bool>(32);
  world::text_scene ops{
      this,
      [](void* self) {
        auto& t = *static_cast<text_scene*>(self);
        for (size_t i = 0; i < t.used.size(); ++i)
          if (!t.used[i]) {
            t.used[i] = true;
            return int(i);
          }
        return -1;
      },
      [](void* self, int mask) {
        auto& t = *static_cast<text_scene*>(self);
        if (mask >= 0 && size_t(mask) < t.used.size()) t.used[size_t(mask)] = false;
        t.shown.erase(mask);
      },
      [](void*, int) { return world::text_mask_metrics{30, 10, 100}; },
      [](void* self, int mask, const char* text, int32_t, int) {
        static_cast<text_scene*>(self)->shown[mask] = text;
      }};
  const world::text_scene* before = world::bind_text_scene(&ops);
  ~text_scene() { world::bind_text_scene(before); }
};

// Keeps the slots of the samples played, in order and with repeats. The other two callbacks are
// left null.
struct samples {
  std::vector<int> played;
  world::sample_player ops{this, [](void* self, int slot, int) { static_cast<samples*>(self)->played.push_back(slot); },
                           nullptr, nullptr};
  const world::sample_player* before = world::bind_sample_player(&ops);
  ~samples() { world::bind_sample_player(before); }
  int count(int slot) const {
    int n = 0;
    for (int s : played) n += s == slot;
    return n;
  }
};

// A session platform that records what the session asks of it and answers
// from its fields: keys one a frame (255 once they run out), a fixed tick
// count a wait.
struct recording_platform {
  struct fill_call {
    int x, y, w, h, colour;
    bool operator==(const fill_call&) const = default;
  };
  struct mask_call {
    int mask, x, y;
    bool operator==(const mask_call&) const = default;
  };
  struct caption_call {
    std::string text;
    int x, y, offset;
  };
  struct sprite_call {
    int mask, x, y, z;
    bool operator==(const sprite_call&) const = default;
  };

  uint32_t music = 240, effects = 180;
  int dark = 7;
  int ticks = 1;
  // take_key and wait_key draw from this same queue, so a key taken by one is gone for the other.
  std::deque<uint8_t> keys;
  // When set, answers the key of each frame instead of `keys`: by the level
  // pass (1 for the first level set up) and the frame within it (from 1).
  std::function<uint8_t(int pass, int frame)> key_script;
  // Opening the scenes adds a pass and sets the frames back to 0; taking a key adds a frame. The
  // first key after the second set-up is thus asked for with pass 2, frame 1.
  int passes = 0, frames = 0;
  std::map<int, flow::mask_shape> shapes;

  std::vector<std::string> events;     // in order: loads, scenes, fades, tunes
  std::vector<std::string> tunes;
  std::vector<uint32_t> music_volumes, effects_volumes;
  std::vector<fill_call> fills;
  std::vector<mask_call> masks;
  std::vector<caption_call> captions;
  std::vector<sprite_call> backdrop;
  std::vector<int> redraw_clips;
  int panel_slots = 0;
  int presents = 0;

  // The callbacks capture nothing and find their object through current(), which the constructor's
  // body sets after this table is bound. Nothing may call the platform in between.
  flow::session_platform ops = make();
  const flow::session_platform* before = flow::bind_session_platform(&ops);

  recording_platform() { current() = this; }
  // Platforms do not nest: the newest one takes the calls, and once it ends current() is null, so
  // an older one still alive must not be called again.
  ~recording_platform() {
    flow::bind_session_platform(before);
    current() = nullptr;
  }

  // A static inside a member function needs no definition in a source file, which keeps the header
  // self-contained.
  static recording_platform*& current() {
    static recording_platform* r = nullptr;
    return r;
  }
  static recording_platform& r() { return *current(); }
  void note(const std::string& e) { events.push_back(e); }

  static flow::session_platform make() {
    flow::session_platform p;
    p.music_volume = [] { return r().music; };
    p.set_music_volume = [](uint32_t v) {
      r().music = v;
      r().music_volumes.push_back(v);
    };
    p.effects_volume = [] { return r().effects; };
    p.set_effects_volume = [](uint32_t v) {
      r().effects = v;
      r().effects_volumes.push_back(v);
    };
    p.play_music = [](const char* name) {
      r().tunes.push_back(name);
      r().note(std::string("music ") + name);
    };
    // count() compares whole strings, so a load of zone 0 at volume 180 is found as "load zone 0
    // effects 180".
    p.load_zone = [](int zone, uint32_t effects) {
      r().note("load zone " + std::to_string(zone) + " effects " + std::to_string(effects));
    };
    p.free_zone = [] { r().note("free zone"); };
    p.dark_index = [] { return r().dark; };
    p.mask_shape_of = [](int mask) {
      auto it = r().shapes.find(mask);
      return it == r().shapes.end() ? flow::mask_shape{} : it->second;
    };
    // Fills, masks and captions go to their own lists and not into `events`, so their order
    // against fades and scene changes cannot be read back.
    p.fill = [](int x, int y, int w, int h, int colour) { r().fills.push_back({x, y, w, h, colour}); };
    p.draw_mask = [](int mask, int x, int y) { r().masks.push_back({mask, x, y}); };
    p.draw_caption = [](const char* text, int x, int y, int offset) {
      r().captions.push_back({text, x, y, offset});
    };
    p.open_scenes = [](int slots) {
      r().panel_slots = slots;
      ++r().passes;
      r().frames = 0;
      r().note("open scenes");
    };
    p.backdrop_sprite = [](int mask, int x, int y, int z) { r().backdrop.push_back({mask, x, y, z}); };
    p.draw_backdrop = [] { r().note("draw backdrop"); };
    p.close_scenes = [] { r().note("close scenes"); };
    p.save_background = [] { r().note("save background"); };
    p.redraw = [](int clip, bool) { r().redraw_clips.push_back(clip); };
    p.present = [] { ++r().presents; };
    p.fade_in = [] { r().note("fade in"); };
    p.fade_out = [] { r().note("fade out"); };
    p.end_fade = [] { r().note("end fade"); };
    p.restart_clock = [] { r().note("restart clock"); };
    p.wait_ticks = [] {
      r().note("wait");
      return r().ticks;
    };
    p.take_key = [] {
      ++r().frames;
      if (r().key_script) return r().key_script(r().passes, r().frames);
      auto& k = r().keys;
      // The casts to uint8_t matter: the lambda's return type is deduced and has to be the same at
      // each return.
      if (k.empty()) return uint8_t(255);
      uint8_t key = k.front();
      k.pop_front();
      return key;
    };
    // Does not wait: with the queue empty it answers 0x0D, so code that waits for a key goes on.
    // Shift is reported as up, and a null pointer for it is allowed.
    p.wait_key = [](bool* shift) {
      if (shift) *shift = false;
      auto& k = r().keys;
      if (k.empty()) return uint8_t(0x0D);
      uint8_t key = k.front();
      k.pop_front();
      return key;
    };
    return p;
  }

  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }
};

// A clean level state around a test: no objects, lists or players.
struct clean_world {
  // Clears at both ends: first what an earlier test left in these globals, then what this one
  // leaves for the next.
  clean_world() { clear(); }
  ~clean_world() { clear(); }
  static void clear() {
    world::clear_men();
    world::clear_class_lists();
    world::player_list.clear();
  }
};

}  // namespace flow_fakes
