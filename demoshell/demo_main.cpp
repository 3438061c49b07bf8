#include "demoshell/demo_main.h"

#include <string>

#include "common/text_layout.h"
#include "platform/win32/crt.h"
#include "platform/win32/user.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/dx_version.h"
#include "winlib_tc/input.h"
#include "winlib_tc/palette.h"
#include "winlib_tc/rgb_conversion.h"
#include "winlib_tc/screen.h"
#include "winlib_tc/spriteset.h"
#include "winlib_tc/text.h"

namespace {

using namespace winlib_tc;

constexpr const char* caption = "Korvessa demo";
constexpr int width = 512, height = 320;
// Pause while inactive, no extra system-menu items, no minimise box, no
// system menu; a window at the desktop's pixel format.
constexpr int screen_flags = graph_pause_inactive | graph_no_menu_items | graph_no_minimize | graph_no_sysmenu;
constexpr const char* publisher_address = "www.marbleon.example";
constexpr int key_escape = 0x1B;

void box(const char* text) { win32::MessageBox(nullptr, text, caption, win32::MB_OK); }

std::string notice() {
  return std::string("This game is available\nfor use in the cover CDs\nof game magazines.\nContact Marbleon\n"
                     "for further details.\n\n") +
         publisher_address + "\n";
}

constexpr int no_font = -1;

// Shows the notice until a key comes: the key's virtual-key code, or
// no_font when the font cannot be loaded.
int show_notice() {
  spriteset font;
  if (!spriteset::load(font, "font.spr", 0)) return no_font;
  setfont(&font);
  if (!font.palette.empty()) setpal(font.palette.data());
  text_align(common::align_centre);
  rectangle(0, 0, width, height, rgb_to_pixel(&rgb_conversion, 25, 25, 40));
  dodraws();
  text_print_at(notice().c_str(), width / 2, 50, common::scale_one);
  dodraws();
  keyboard_on(0);
  const int key = wait_key();
  keyboard_off();
  // No glyph outlives the screen its surfaces belong to.
  setfont(nullptr);
  spriteset::free(font);
  return key;
}

}  // namespace

int demo_main() {
  int version = 0, platform = 0;
  dx_version(&version, &platform);
  if (version < 0x500) box("This game requires DirectX 5.0 or greater");
  if (!initgraph(width, height, screen_flags, 0)) {
    box("There was a problem creating main window");
    return 0;
  }
  set_title(caption);
  pump_messages();
  const int key = show_notice();
  if (key == no_font) return 0;   // the screen closes at exit
  closegraph();
  if (key == key_escape) return 0;
  if (win32::_spawnl(win32::_P_NOWAIT, "korva_w.exe", "korva_w.exe", nullptr) == -1)
    box("Cannot run executable korva_w.exe");
  return 0;
}
