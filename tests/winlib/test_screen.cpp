#include "tests/winlib/test_screen.h"

#include <filesystem>
#include <memory>

#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/user.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"
#include "winlib/screen.h"

namespace test_screen {

namespace {

// A window keeps its position file in the current folder: each window opens
// in a private folder, so that tests running side by side never share one.
std::unique_ptr<temp_folder> folder;
std::filesystem::path previous;

}  // namespace

void open_full() {
  close();
  initgraph(800, 600, 0xE3, 8);
}

void open_window() {
  close();
  folder = std::make_unique<temp_folder>();
  previous = std::filesystem::current_path();
  std::filesystem::current_path(folder->path());
  initgraph(320, 280, 0x102, 0);
}

void close() {
  closegraph();
  if (folder) {
    std::filesystem::current_path(previous);
    folder.reset();
  }
}

void pump() { winlib::pump_messages(); }

void activate(bool active) {
  host::event e;
  e.type = active ? host::event_type::activate : host::event_type::deactivate;
  e.display = win32::window_display(graph_state.window);
  host::headless::script(host::now_us(), e);
  winlib::pump_messages();
}

void set_speed(int index) { graph_state.speed_index = static_cast<uint8_t>(index); }

void scribble_palette(uint8_t value) {
  win32::PALETTEENTRY e[256];
  for (auto& p : e) p = {value, value, value, 0};
  if (graph_state.palette != nullptr) graph_state.palette->SetEntries(0, 0, 256, e);
}

}  // namespace test_screen
