#include "tests/winlib/test_screen.h"

#include "platform/host/headless.h"
#include "platform/win32/user.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"

namespace test_screen {

namespace {

// A screen as initgraph leaves it for the palette and input modules: the
// record's usable entries and flags, a DirectDraw palette, a focused window.
void open(bool full) {
  close();
  graph_state.fullscreen = full ? 1 : 0;
  graph_state.first_usable = full ? 1 : 10;
  graph_state.usable_count = full ? 254 : 236;
  screen_format.bpp = full ? 1 : 4;
  win32::PALETTEENTRY entries[256] = {};
  graph_state.palette = new ddraw::IDirectDrawPalette(entries);
  win32::WNDCLASS wc{};
  wc.lpfnWndProc = win32::DefWindowProc;
  wc.lpszClassName = "TestScreen";
  win32::RegisterClass(&wc);
  graph_state.window = win32::CreateWindowEx(0, "TestScreen", "test", win32::WS_POPUP, 0, 0, 320,
                                             240, nullptr, nullptr, nullptr, nullptr);
  win32::ShowWindow(graph_state.window, win32::SW_SHOW);
  win32::SetFocus(graph_state.window);
  graph_state.active = 1;
  graph_open = true;
  winlib::set_palrange(graph_state.first_usable, graph_state.usable_count);
  winlib::pump_messages();
}

}  // namespace

void open_full() { open(true); }
void open_window() { open(false); }

void close() {
  if (!graph_open) return;
  graph_open = false;
  graph_state.palette->Release();
  graph_state.palette = nullptr;
  win32::DestroyWindow(graph_state.window);
  graph_state.window = nullptr;
  win32::UnregisterClass("TestScreen", nullptr);
  graph_state.first_usable = graph_state.usable_count = 0;
  winlib::pump_messages();
}

void pump() { winlib::pump_messages(); }

void set_speed(int index) { graph_state.speed_index = static_cast<uint8_t>(index); }

void scribble_palette(uint8_t value) {
  win32::PALETTEENTRY e[256];
  for (auto& p : e) p = {value, value, value, 0};
  if (graph_state.palette != nullptr) graph_state.palette->SetEntries(0, 0, 256, e);
}

}  // namespace test_screen
