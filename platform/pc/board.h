// The PC as one board: its memory, port bus and every device, and the time
// they share. The machine that runs a guest on it holds one lock around
// all of it; the board itself takes none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/game_port.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/memory.h"
#include "platform/pc/mixer.h"
#include "platform/pc/pic.h"
#include "platform/pc/pit.h"
#include "platform/pc/sound_blaster.h"
#include "platform/pc/text_screen.h"
#include "platform/pc/ultrasound.h"
#include "platform/pc/vga.h"

namespace pc {

struct board_config {
  uint32_t conventional_kb = 640;
  video_config video;
  std::optional<sb_config> sound_blaster = sb_config{};
  std::optional<gus_config> ultrasound = gus_config{};
};

class board {
 public:
  board(const board_config& config, uint64_t start_ns);
  board(const board&) = delete;
  board& operator=(const board&) = delete;

  // Moves the clock to `ns` (never back) and brings every device there:
  // what falls due on the way is raised, played or noted.
  void advance(uint64_t ns);
  // When a device next needs the machine: an interrupt, a retrace.
  uint64_t next_event() const;
  // When an interrupt the controllers would take next comes from a device
  // (now, when one is waiting); `never` when none can.
  uint64_t next_interrupt() const;

  clock time;
  memory ram;
  bus io;
  pic interrupts;
  pit timer;
  keyboard_controller keyboard;
  game_port joystick;
  dma dma_controller;
  mixer audio;
  vga video;
  text_screen text;
  std::unique_ptr<sound_blaster> blaster;
  std::unique_ptr<ultrasound> gravis;
};

}  // namespace pc
