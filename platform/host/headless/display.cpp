// Displays in memory: each keeps its last frame and palette as presented,
// and a hash of every present; the frame is turned into colours only when
// it is read.
#include "platform/host/headless.h"
#include "platform/host/headless/capture.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

namespace host::headless {

namespace detail {

namespace {

// Keeps the displays in a map by id and lets the host change them and the tests read them back.
// Both sides go through the state lock, mostly by way of with_display, which looks the id up here
// and skips unknown ones. A present copies pixels into the display's frame, then records a hash of
// the result for the test and the capture. The pointer returned here is good only while the lock
// is held and the display stays in the map.
display* find(state& s, display_id id) {
  auto it = s.displays.find(id);
  return it == s.displays.end() ? nullptr : &it->second;
}

// Runs `change` on the display's record under the lock; unknown ids do nothing.
template <typename F>
void with_display(display_id id, F change) {
  state& s = st();
  std::lock_guard lock(s.m);
  // The change runs with the mutex held, and the mutex is not recursive, so it must not call an
  // operation that locks the state again.
  if (display* d = find(s, id)) change(*d);
}

}  // namespace

display_id display_open(const display_desc& desc) {
  // A refused size or scale gives 0, which never names a display because ids start at 1.
  if (!host::detail::valid_size(desc.width, desc.height) || !host::detail::valid_scale(desc.scale_percent))
    return 0;
  state& s = st();
  std::lock_guard lock(s.m);
  // Ids only grow, and reset() does not start them over, so an id kept from before a reset does
  // not match a later display. It also makes the map's last entry the newest display.
  display_id id = s.next_display++;
  display& d = s.displays[id];
  d.desc = desc;
  d.frame.hashed = true;
  host::detail::frame_init(d.frame, desc.width, desc.height, desc.format);
  s.focus = id;
  if (capturing())
    capture_log(s.clock, "display-open",
                std::to_string(id) + " " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                    (desc.fullscreen ? " full screen " : " ") + "\"" + desc.title + "\"");
  return id;
}

void display_close(display_id id) {
  state& s = st();
  std::lock_guard lock(s.m);
  // The capture reads the frame and title from the record, so it has to come before the erase.
  if (display* d = find(s, id); d && capturing()) {
    capture_display_closed(id, *d);
    capture_log(s.clock, "display-close", std::to_string(id) + " \"" + d->desc.title + "\"");
  }
  s.displays.erase(id);
  // Focus moves only if the closed display had it, and goes to the newest one left: with 1, 2 and
  // 3 open and 3 focused, closing 3 focuses 2. With none left it is 0.
  if (s.focus == id) s.focus = s.displays.empty() ? 0 : s.displays.rbegin()->first;
}

void display_set_title(display_id id, const std::string& title) {
  with_display(id, [&](display& d) { d.desc.title = title; });
}

void display_move(display_id id, int x, int y) {
  with_display(id, [&](display& d) {
    d.desc.x = x;
    d.desc.y = y;
  });
}

void display_resize(display_id id, int width, int height) {
  // A refused size leaves both the description and the frame as they were, so the two keep
  // agreeing.
  if (!host::detail::valid_size(width, height)) return;
  with_display(id, [&](display& d) {
    d.desc.width = width;
    d.desc.height = height;
    host::detail::frame_init(d.frame, width, height, d.desc.format);
  });
}

void display_set_scale(display_id id, int scale_percent) {
  if (!host::detail::valid_scale(scale_percent)) return;
  with_display(id, [&](display& d) { d.desc.scale_percent = scale_percent; });
}

void display_set_fullscreen(display_id id, bool fullscreen) {
  with_display(id, [&](display& d) { d.desc.fullscreen = fullscreen; });
}

void display_show(display_id id, bool visible) {
  with_display(id, [&](display& d) {
    d.desc.visible = visible;
    // Only showing clears the flag; hiding a minimized display leaves it minimized.
    if (visible) d.minimized = false;
  });
}

void display_minimize(display_id id) {
  with_display(id, [&](display& d) { d.minimized = true; });
}

display_desc display_get(display_id id) {
  state& s = st();
  std::lock_guard lock(s.m);
  display* d = find(s, id);
  return d ? d->desc : display_desc{};
}

void display_set_palette(display_id id, int first, int count, const rgb* entries) {
  with_display(id, [&](display& d) { host::detail::palette_set(d.frame, first, count, entries); });
}

void display_get_palette(display_id id, int first, int count, rgb* entries) {
  // For an unknown id the caller's entries are left untouched.
  with_display(id, [&](display& d) { host::detail::palette_get(d.frame, first, count, entries); });
}

void display_present(display_id id, const void* pixels, int pitch, const rect* rects, int count) {
  with_display(id, [&](display& d) {
    // A present that frame_copy refuses adds no hash and no capture line, so the list and the file
    // stay in step.
    if (!host::detail::frame_copy(d.frame, pixels, pitch, rects, count)) return;
    d.hashes.push_back(host::detail::frame_hash(d.frame));
    capture_present(id, d.hashes.back());
  });
}

size desktop_size() {
  state& s = st();
  std::lock_guard lock(s.m);
  return s.desktop;
}

// A memory frame has no beam to wait for.
void wait_refresh() {}

}  // namespace detail

std::vector<display_id> displays() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  std::vector<display_id> ids;
  // The map is walked in id order, so the oldest display comes first.
  for (const auto& [id, d] : s.displays) ids.push_back(id);
  return ids;
}

std::vector<uint32_t> frame_rgb(display_id id) {
  std::vector<uint32_t> out;
  detail::with_display(id, [&](detail::display& d) {
    // One value a pixel, rows packed: pixel (x, y) is at y * width + x. An unknown id leaves the
    // result empty.
    out.resize(size_t(d.frame.width) * d.frame.height);
    host::detail::frame_to_xrgb(d.frame, out.data(), d.frame.width);
  });
  return out;
}

std::vector<uint8_t> frame_raw(display_id id) {
  std::vector<uint8_t> out;
  detail::with_display(id, [&](detail::display& d) { out = d.frame.pixels; });
  return out;
}

std::vector<uint64_t> frame_hashes(display_id id) {
  std::vector<uint64_t> out;
  detail::with_display(id, [&](detail::display& d) { out = d.hashes; });
  return out;
}

bool minimized(display_id id) {
  bool out = false;
  detail::with_display(id, [&](detail::display& d) { out = d.minimized; });
  return out;
}

void set_desktop_size(int width, int height) {
  if (!host::detail::valid_size(width, height)) return;
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  s.desktop = size{width, height};
}

}  // namespace host::headless
