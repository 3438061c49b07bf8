/*
 * Checks what the headless display keeps of each present: the raw pixels, the colours they show
 * and one hash per present. Tests open a small display, set palette entries, present whole frames
 * or rectangles and read the result back. Colours are looked up through the current palette, so a
 * palette change alone recolours a frame already presented. The parameterized cases cover how
 * rectangles are clipped to the frame, and the remaining tests cover refused input and window
 * state.
 */
#include "host_fixture.h"
#include "present_checks.h"

#include <vector>

namespace {

using host::rect;
using host::rgb;

constexpr int W = 8, H = 6;

host::display_id open_indexed(int w = W, int h = H) {
  host::display_desc d;
  d.title = "test";
  d.width = w;
  d.height = h;
  return host::display_open(d);
}

std::vector<uint8_t> filled(int w, int h, uint8_t v) { return std::vector<uint8_t>(size_t(w) * h, v); }

class display_test : public headless_host {};

TEST_F(display_test, palette_change_recolours_the_presented_frame) {
  host::display_id id = open_indexed();
  ASSERT_NE(id, 0);
  rgb red{255, 0, 0}, blue{0, 0, 255};
  host::display_set_palette(id, 7, 1, &red);
  auto px = filled(W, H, 7);
  host::display_present(id, px.data(), W);
  EXPECT_EQ(host::headless::frame_rgb(id), std::vector<uint32_t>(W * H, 0xFF0000u));

  host::display_set_palette(id, 7, 1, &blue);
  // There was no present since the palette changed; the stored indices are simply looked up again.
  EXPECT_EQ(host::headless::frame_rgb(id), std::vector<uint32_t>(W * H, 0x0000FFu));
  host::display_present(id, px.data(), W);

  auto hashes = host::headless::frame_hashes(id);
  // Two presents give two hashes; the palette changes between them add none.
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_NE(hashes[0], hashes[1]) << "the same bytes under another palette are another frame";
  EXPECT_EQ(host::headless::frame_raw(id), px);

  rgb back[2];
  // Reads entries 6 and 7, so back[1] is the blue just set and back[0] was never written.
  host::display_get_palette(id, 6, 2, back);
  EXPECT_EQ(back[1].b, 255);
  EXPECT_EQ(back[0].r, 6) << "untouched entries keep the initial grey ramp";
}

TEST_F(display_test, shared_checks_of_what_is_shown) {
  present_checks::palette_change_recolours(host::headless::frame_rgb);
  present_checks::palette_change_shows_without_a_present(host::headless::frame_rgb);
  present_checks::rectangles_present_only_their_area(host::headless::frame_rgb);
  present_checks::separate_rectangles_leave_the_rest_shown(host::headless::frame_rgb);
}

// A present's hash is that of the frame it leaves, however the rectangles
// of earlier presents built it: here one frame built in pieces and the same
// frame presented whole on another display.
TEST_F(display_test, HashesFollowTheFrameNotThePresents) {
  const int w = 100, h = 6;
  std::vector<uint8_t> px(size_t(w) * h);
  // Neighbouring pixels differ by 13 and each row is shifted by one more, so a misplaced piece
  // would change the frame and its hash.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 13 + i / w);
  host::display_id pieces = present_checks::open_indexed(w, h), whole = present_checks::open_indexed(w, h);
  // Left covers columns 0 to 69 and right 70 to 99, so together they fill the frame without
  // overlap. The dot is the last pixel, index 5 * 100 + 99 = 599, the same one that other.back()
  // changes below.
  const rect left{0, 0, 70, 6}, right{70, 0, 30, 6}, dot{99, 5, 1, 1};
  host::display_present(pieces, px.data(), w, &left, 1);
  host::display_present(pieces, px.data(), w, &right, 1);
  host::display_present(whole, px.data(), w);
  ASSERT_EQ(host::headless::frame_hashes(pieces).size(), 2u);
  // The second hash of the pieces is taken once both halves are in place, so it must equal that of
  // the whole frame. The first covers the left half only.
  EXPECT_EQ(host::headless::frame_hashes(pieces)[1], host::headless::frame_hashes(whole)[0]);
  EXPECT_NE(host::headless::frame_hashes(pieces)[0], host::headless::frame_hashes(pieces)[1]);

  // One pixel changed, and changed back, is another frame, then the same.
  std::vector<uint8_t> other = px;
  other.back() ^= 0x80;
  host::display_present(whole, other.data(), w, &dot, 1);
  host::display_present(whole, px.data(), w, &dot, 1);
  const std::vector<uint64_t> hashes = host::headless::frame_hashes(whole);
  EXPECT_NE(hashes[1], hashes[0]);
  EXPECT_EQ(hashes[2], hashes[0]);
}

TEST_F(display_test, palette_ranges_are_clipped) {
  host::display_id id = open_indexed();
  // As many colours as the longest count asked for, so the source array is long enough whatever
  // the clipping does.
  std::vector<rgb> many(300, rgb{1, 2, 3});
  host::display_set_palette(id, 250, 300, many.data());   // runs past 255
  // Covers entries -5 to 0, of which only entry 0 exists. The call before it writes 250 to 255,
  // leaving 249 on the grey ramp.
  host::display_set_palette(id, -5, 6, many.data());      // starts before 0
  rgb all[256];
  host::display_get_palette(id, 0, 256, all);
  EXPECT_EQ(all[0].g, 2);
  EXPECT_EQ(all[1].g, 1) << "entry 1 untouched";
  EXPECT_EQ(all[255].b, 3);
  EXPECT_EQ(all[249].b, 249);
}

struct rect_case {
  const char* name;
  std::vector<rect> rects;
  std::vector<rect> expect_area;   // the pixels that must take the new value
};

// Found by GoogleTest through the argument's type, so a failure prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const rect_case& c, std::ostream* os) { *os << c.name; }

class rect_present : public headless_host, public ::testing::WithParamInterface<rect_case> {};

TEST_P(rect_present, copies_only_the_listed_area) {
  const rect_case& c = GetParam();
  host::display_id id = open_indexed();
  auto old = filled(W, H, 1);
  host::display_present(id, old.data(), W);
  auto fresh = filled(W, H, 2);
  // The frame already holds 1 everywhere and the new pixels are all 2, so each pixel tells whether
  // it was copied. A list whose rectangles all clip to nothing must leave the frame alone, not
  // count as a whole present.
  host::display_present(id, fresh.data(), W, c.rects.data(), int(c.rects.size()));
  auto raw = host::headless::frame_raw(id);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool inside = false;
      // Rectangles are half open: x + w and y + h are the first column and row outside.
      for (const rect& r : c.expect_area) inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      EXPECT_EQ(raw[y * W + x], inside ? 2 : 1) << c.name << " at " << x << "," << y;
    }
}

// Expected areas are the clipped ones. "over the edge" starts at 5,4 and keeps columns 5 to 7 and
// rows 4 to 5, so 3 by 2. "negative origin" ends at -3 + 5 = 2 and -2 + 4 = 2, which leaves 2 by 2
// at the corner. "huge" ends exactly at 0, outside the frame, with values near the limit of int.
INSTANTIATE_TEST_SUITE_P(
    cases, rect_present,
    ::testing::Values(rect_case{"one inside", {{1, 1, 3, 2}}, {{1, 1, 3, 2}}},
                      rect_case{"two apart", {{0, 0, 1, 1}, {6, 4, 2, 2}}, {{0, 0, 1, 1}, {6, 4, 2, 2}}},
                      rect_case{"over the edge", {{5, 4, 10, 10}}, {{5, 4, 3, 2}}},
                      rect_case{"negative origin", {{-3, -2, 5, 4}}, {{0, 0, 2, 2}}},
                      rect_case{"empty and inverted", {{2, 2, 0, 3}, {2, 2, -1, -1}}, {}},
                      rect_case{"wholly outside", {{100, 100, 5, 5}, {-50, 0, 10, 2}}, {}},
                      rect_case{"huge", {{-2147483647, -2147483647, 2147483647, 2147483647}}, {}}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest does not accept spaces in the names of parameterized tests, and the names must
      // also differ from one another: "two apart" becomes "two_apart".
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(display_test, pitch_wider_than_the_frame_and_32_bit_pixels) {
  host::display_desc d;
  d.width = 3;
  d.height = 2;
  d.format = host::pixel_format::xrgb32;
  host::display_id id = host::display_open(d);
  // Rows 5 words apart; only the first 3 of each belong to the frame.
  // The top byte is not colour and does not show.
  std::vector<uint32_t> px = {1, 2, 0xFF000003, 99, 99, 4, 5, 6, 99, 99};
  // The pitch is in bytes, not pixels: 5 words of 4 bytes make 20. Were the padding taken for
  // pixels, a 99 would show up in the second row.
  host::display_present(id, px.data(), 5 * 4);
  EXPECT_EQ(host::headless::frame_rgb(id), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(display_test, refuses_what_cannot_be_a_frame) {
  host::display_desc bad_size;
  bad_size.width = 0;
  EXPECT_EQ(host::display_open(bad_size), 0);
  host::display_desc bad_scale;
  bad_scale.scale_percent = 75;
  EXPECT_EQ(host::display_open(bad_scale), 0);

  host::display_id id = open_indexed();
  auto px = filled(W, H, 5);
  // A row of 8 one-byte pixels does not fit in a pitch of 7. A refused present leaves no hash,
  // which is how the check below sees that neither call took effect.
  host::display_present(id, px.data(), W - 1);   // pitch too short
  host::display_present(id, nullptr, W);
  EXPECT_TRUE(host::headless::frame_hashes(id).empty());
  host::display_present(12345, px.data(), W);    // unknown display: nothing happens
}

TEST_F(display_test, window_state_is_kept) {
  host::display_id id = open_indexed();
  host::display_set_title(id, "Korvessa");
  host::display_move(id, 40, 50);
  host::display_set_scale(id, 200);
  host::display_set_scale(id, 33);   // refused, keeps 200
  host::display_set_fullscreen(id, true);
  host::display_resize(id, 20, 10);
  host::display_desc d = host::display_get(id);
  EXPECT_EQ(d.title, "Korvessa");
  EXPECT_EQ(d.x, 40);
  EXPECT_EQ(d.y, 50);
  EXPECT_EQ(d.scale_percent, 200);
  EXPECT_TRUE(d.fullscreen);
  // The frame takes the new size at once, without a present: 20 * 10 one-byte pixels.
  EXPECT_EQ(host::headless::frame_raw(id).size(), 200u);
  host::display_minimize(id);
  EXPECT_TRUE(host::headless::minimized(id));
  host::display_show(id, true);
  EXPECT_FALSE(host::headless::minimized(id));
  host::display_close(id);
  // Closing the display removes it from the list, so its id must not be used from here on.
  EXPECT_TRUE(host::headless::displays().empty());
  host::headless::set_desktop_size(800, 600);
  EXPECT_EQ(host::desktop_size().width, 800);
}

}  // namespace
