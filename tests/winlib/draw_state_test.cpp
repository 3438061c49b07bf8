/*
 * Checks clipping, dirty rectangles, saved drawing states, background copies and the handling of
 * surface errors. Drawing goes to 64 by 32 surfaces in memory, and tests read back both the pixels
 * and the list of rectangles the drawing left behind. The routines work on shared globals: the
 * graph state, the clip, the target size, and the dirty list with its mode. The fixture therefore
 * builds them before each test and takes them down after it, and a test that swaps one must put it
 * back.
 */
#include "winlib/draw_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/headless.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"

using namespace ddraw;

namespace {

// A draw target and a background in memory, without a window.
class DrawState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // Has to come before the surfaces, which are created through this object.
    ASSERT_EQ(DirectDrawCreate(nullptr, &graph_state.ddraw, nullptr), DD_OK);
    // Off-screen surfaces take the display's format: the desktop's, as no
    // display mode is set.
    screen_format = {4, 0xFF0000, 0x00FF00, 0x0000FF};
    graph_state.draw_target = surface();
    graph_state.bgnd = surface();
    // Must match the size of the surfaces made just above, since the clip is kept within it.
    set_target_size(64, 32);
    dirty_list.start = dirty_list.end = 0;
    dirty_mode = dirty_merge;
  }
  void TearDown() override {
    // Armed faults are cleared first so that none strikes during the teardown. The surfaces go
    // before the DirectDraw object, and the count at the end catches any surface a test forgot to
    // free.
    host::fault_clear();
    draw_state_reset();
    graph_state.draw_target->Release();
    graph_state.bgnd->Release();
    graph_state.draw_target = graph_state.bgnd = nullptr;
    graph_state.ddraw->Release();
    graph_state.ddraw = nullptr;
    EXPECT_EQ(test::live_surfaces(), 0);
  }
  // The caller owns the result; TearDown releases the two that SetUp makes.
  static IDirectDrawSurface3* surface() {
    IDirectDrawSurface* s = create_offscreen(64, 32, true, "test");
    return s;
  }
  // Four bytes a pixel, rows pitch bytes apart: with a pitch of 256, pixel (1, 2) starts at byte
  // 516. The copy avoids reading a uint32_t through a byte pointer.
  static uint32_t pixel(IDirectDrawSurface3* s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, &s->bytes()[size_t(y) * s->pitch() + 4 * x], 4);
    return v;
  }
  // Entries from start up to, but not including, end. Those before start belong to saved states
  // and are not shown.
  static std::vector<common::dirty_rect> pending() {
    return {dirty_list.entries + dirty_list.start, dirty_list.entries + dirty_list.end};
  }
};

TEST_F(DrawState, TheClipStaysInsideTheDrawTarget) {
  set_clip(-10, -10, 1000, 1000);
  EXPECT_EQ(clip_rect.x1, 0);
  EXPECT_EQ(clip_rect.y1, 0);
  EXPECT_EQ(clip_rect.x2, 64);
  EXPECT_EQ(clip_rect.y2, 32);
  set_clip(60, 30, -5, 8);   // a negative width leaves nothing
  EXPECT_EQ(clip_rect.x2, clip_rect.x1);
  set_clip(-4, -4, 2000, 2000);
  // Twenty pixels from -5 end before 15, so 14 is the last column and row drawn. The recorded
  // rectangle is 16 wide although only 15 columns were drawn.
  rectangle(-5, -5, 20, 20, 7);
  EXPECT_EQ(pixel(graph_state.draw_target, 0, 0), 7);
  EXPECT_EQ(pixel(graph_state.draw_target, 14, 14), 7);
  EXPECT_EQ(pixel(graph_state.draw_target, 15, 15), 0);
  EXPECT_EQ(pending(), (std::vector<common::dirty_rect>{{0, 0, 16, 15}}));
  rectangle(60, 30, 100, 100, 3);   // beyond the edge: clipped, never outside
  EXPECT_EQ(pixel(graph_state.draw_target, 63, 31), 3);
}

TEST_F(DrawState, DirtyModesOfTheWindowsLibrary) {
  struct mode_case {
    uint8_t mode;
    size_t entries;
  } cases[] = {{dirty_off, 1}, {dirty_append, 2}, {dirty_merge, 1}, {dirty_bands, 1}};
  // The two squares touch along one edge, so the merging modes join them into one entry and append
  // keeps both.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    dirty_reset();
    dirty_mode = c.mode;
    add_dirty(0, 0, 8, 8);   // add_dirty itself treats off as merge
    add_dirty(8, 0, 8, 8);
    EXPECT_EQ(pending().size(), c.entries);
  }
  // Drawing routines record nothing while the mode is off.
  dirty_reset();
  dirty_mode = dirty_off;
  rectangle(0, 0, 4, 4, 1);
  EXPECT_TRUE(pending().empty());
}

TEST_F(DrawState, CapturesMeasureWhatIsDrawnAndNest) {
  // The -1 values show whether the call wrote anything.
  int16_t x = -1, y = -1, w = -1, h = -1;
  dirty_capture_end(&x, &y, &w, &h);   // none running: outputs untouched
  EXPECT_EQ(w, -1);
  dirty_capture_begin();
  dirty_capture_end(&x, &y, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(dirty_mode, dirty_merge);

  // The outer box covers (5, 6) to (8, 8) and later (1, 1) to (2, 2), which gives 7 by 7 from (1,
  // 1). Had the inner drawing at (40, 20) counted, it would be far larger.
  dirty_capture_begin();
  rectangle(5, 6, 3, 2, 1);
  dirty_capture_begin();
  rectangle(40, 20, 4, 4, 1);
  dirty_capture_end(&x, &y, &w, &h);
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({40, 20, 4, 4}));
  // Ending the inner capture leaves the outer one running.
  EXPECT_EQ(dirty_mode, dirty_capture);
  rectangle(1, 1, 1, 1, 1);
  dirty_capture_end(&x, &y, &w, &h);   // the inner capture did not grow the outer box
  EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({1, 1, 7, 7}));
  // Drawing under a capture is measured but not put on the list.
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(dirty_mode, dirty_merge);
}

TEST_F(DrawState, SavedStatesStackAndForgetTheirRectangles) {
  restgpxstate();   // an empty stack: nothing changes
  EXPECT_EQ(clip_rect.x2, 64);
  add_dirty(0, 0, 4, 4);
  set_clip(4, 4, 8, 8);
  savegpxstate();
  // Saving moves start up to end, which hides the pending entry without removing it.
  EXPECT_EQ(dirty_list.start, 1);
  EXPECT_TRUE(pending().empty());
  rd* target = create_rd(16, 8, 1);
  // A second state is saved before the new target is selected, so that a restore brings back the
  // old one.
  savegpxstate();
  select_rd(target);
  dirty_mode = dirty_capture;
  savegpxstate();
  EXPECT_EQ(dirty_mode, dirty_off);   // a capture does not see inside a saved state
  restgpxstate();
  EXPECT_EQ(dirty_mode, dirty_capture);
  dirty_mode = dirty_bands;
  EXPECT_EQ(graph_state.draw_target, target->surface);
  EXPECT_EQ(clip_rect.x2, 16);
  rectangle(0, 0, 16, 8, 9);
  EXPECT_EQ(pending().size(), 1u);
  // The first restore returns to the second saved state, the next to the first. The rectangle
  // drawn on the other target is forgotten, and the entry from before the saves shows again.
  restgpxstate();
  restgpxstate();
  EXPECT_EQ(dirty_list.start, 0);
  EXPECT_EQ(pending(), (std::vector<common::dirty_rect>{{0, 0, 4, 4}}));
  EXPECT_EQ(clip_rect.x1, 4);
  EXPECT_EQ(target_size.width, 64u);
  EXPECT_EQ(dirty_mode, dirty_merge);
  EXPECT_EQ(pixel(target->surface, 0, 0), 9u);
  // Freed only now that the restores have made the fixture's surface the draw target again.
  free_rd(target);
}

TEST_F(DrawState, ACreatedRdIsClearedWithoutTouchingTheDirtyList) {
  add_dirty(0, 0, 4, 4);
  // One entry is already pending, so either an added or a dropped rectangle would show.
  const auto before = pending();
  rd* target = create_rd(12, 6, 1);
  for (uint8_t b : target->surface->bytes()) ASSERT_EQ(b, 0);
  EXPECT_EQ(pending(), before);
  EXPECT_EQ(graph_state.draw_target->width(), 64);
  free_rd(target);
}

TEST_F(DrawState, BackgroundCopiesBothWays) {
  rectangle(0, 0, 64, 32, 4);
  // Puts colour 4 into the background from 8 to 15 only; the rest stays 0. After the target is
  // filled with 1, the copy back must bring 4 to (9, 9) and 0 to (0, 0).
  copy_to_bgnd(8, 8, 8, 8);
  EXPECT_EQ(pixel(graph_state.bgnd, 8, 8), 4);
  EXPECT_EQ(pixel(graph_state.bgnd, 7, 8), 0);
  dirty_reset();
  rectangle(0, 0, 64, 32, 1);
  // Clears the list so that the entry checked below can come only from copybgnd.
  dirty_reset();
  copybgnd(0, 0, 12, 12);
  EXPECT_EQ(pixel(graph_state.draw_target, 9, 9), 4);
  EXPECT_EQ(pixel(graph_state.draw_target, 0, 0), 0);
  EXPECT_EQ(pending(), (std::vector<common::dirty_rect>{{0, 0, 12, 12}}));
  // Without a background it clears.
  IDirectDrawSurface3* bgnd = graph_state.bgnd;
  // The pointer is kept aside and put back, because TearDown releases the surface through
  // graph_state. The pixel was 1 before, so 0 shows the clearing.
  graph_state.bgnd = nullptr;
  copybgnd(20, 0, 4, 4);
  EXPECT_EQ(pixel(graph_state.draw_target, 20, 0), 0);
  graph_state.bgnd = bgnd;
}

TEST_F(DrawState, ScrollMovesWithinTheTarget) {
  rectangle(0, 0, 4, 4, 6);
  dirty_reset();
  // At (62, 30) only 2 by 2 of the 4 by 4 pixels fit the target.
  scroll(0, 0, 4, 4, 62, 30);   // the destination is clipped, the source follows
  EXPECT_EQ(pixel(graph_state.draw_target, 62, 30), 6);
  EXPECT_EQ(pixel(graph_state.draw_target, 63, 31), 6);
  EXPECT_EQ(pending().size(), 1u);
}

TEST_F(DrawState, LostAndBusySurfaces) {
  graph_state.draw_target->lose();
  rectangle(0, 0, 4, 4, 5);   // the drawing is lost, the surface restored
  EXPECT_EQ(graph_state.draw_target->IsLost(), DD_OK);
  EXPECT_EQ(pixel(graph_state.draw_target, 0, 0), 0);
  // A busy surface costs just this one drawing and is no fatal error.
  host::fault_arm("ddraw.Blt", DDERR_SURFACEBUSY);
  rectangle(0, 0, 4, 4, 5);   // skipped
  EXPECT_EQ(pixel(graph_state.draw_target, 0, 0), 0);
  // Locks retry busy surfaces and restore lost ones.
  host::fault_arm("ddraw.Lock", DDERR_SURFACEBUSY, 3);
  graph_state.draw_target->lose();
  lock_vscreen();
  // 64 pixels of four bytes each.
  EXPECT_EQ(vscreen_pitch(), 256);
  EXPECT_NE(vscreen_ptr(), nullptr);
  host::fault_arm("ddraw.Unlock", DDERR_SURFACELOST, 2);
  unlock_vscreen();
  // Even with errors during the unlock, the surface must not stay locked.
  EXPECT_FALSE(graph_state.draw_target->locked());
}

using DrawStateDeathTest = DrawState;

TEST_F(DrawStateDeathTest, OtherFailuresAndAFullListAreFatal) {
  // Unlike a lost or busy surface, any other error from the blit ends the program.
  EXPECT_EXIT(
      {
        host::fault_arm("ddraw.Blt", DDERR_GENERIC);
        rectangle(0, 0, 4, 4, 1);
      },
      testing::ExitedWithCode(255), "");
  // With start and end at the capacity the list has no room left, and saving a state must stop the
  // program. The release hook's text shows that the error box was reached. The globals are changed
  // in the child only, so the fixture's stay intact.
  EXPECT_EXIT(
      {
        winlib::set_keyboard_release([] { std::fputs("box shown", stderr); });
        dirty_list.start = dirty_list.end = common::dirty_capacity;
        savegpxstate();
      },
      testing::ExitedWithCode(255), "box shown");
}

}  // namespace
