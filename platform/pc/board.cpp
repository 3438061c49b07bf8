/*
 * Builds the devices around one shared clock, memory and port bus, then moves them through time
 * together. advance sets the clock and passes the same time to the timed devices; next_event and
 * next_interrupt tell how far time can run before something happens. The two sound cards are
 * optional, so each use checks for them.
 */
#include "platform/pc/board.h"

#include <algorithm>

namespace pc {

board::board(const board_config& config, uint64_t start_ns)
    : time{start_ns},
      ram(config.conventional_kb * 1024),
      interrupts(io),
      timer(io, interrupts, time),
      keyboard(io, interrupts, time),
      joystick(io, time),
      dma_controller(io, ram),
      video(config.video, io, ram, time),
      text(ram, video, keyboard, time) {
  if (config.sound_blaster)
    blaster = std::make_unique<sound_blaster>(*config.sound_blaster, io, interrupts, dma_controller, audio, time);
  if (config.ultrasound) gravis = std::make_unique<ultrasound>(*config.ultrasound, io, interrupts, audio, time);
}

void board::advance(uint64_t ns) {
  if (ns < time.ns) return;
  // The clock moves before the devices, which were constructed with this same clock.
  time.ns = ns;
  timer.advance(ns);
  keyboard.advance(ns);
  video.advance(ns);
  if (blaster) blaster->advance(ns);
  if (gravis) gravis->advance(ns);
}

uint64_t board::next_event() const {
  uint64_t t = std::min({timer.next_event(), keyboard.next_event(), video.next_event()});
  if (blaster) t = std::min(t, blaster->next_event());
  if (gravis) t = std::min(t, gravis->next_event());
  return t;
}

uint64_t board::next_interrupt() const {
  if (interrupts.pending_vector() >= 0) return time.ns;
  uint64_t t = never;
  auto consider = [&](uint64_t at, int irq) {
    // A device whose interrupt line is not open is left out, however soon its event.
    if (at != never && interrupts.line_open(irq)) t = std::min(t, at);
  };
  consider(timer.next_event(), 0);
  consider(keyboard.next_event(), 1);
  if (blaster) consider(blaster->next_interrupt(), blaster->config().irq);
  if (gravis) consider(gravis->next_interrupt(), gravis->irq_line());
  return t;
}

}  // namespace pc
