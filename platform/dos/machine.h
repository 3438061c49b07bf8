// The DOS machine a program runs on: a PC board (platform/pc) under a DPMI
// host, BIOS and DOS of this project's own, on the host seam.
//
// dos::run_program is how a DOS program starts. The calling thread becomes
// the machine's thread: it starts the host, owns it, pumps its events, runs
// the devices and delivers interrupts. The program's main runs on a second,
// guest thread; its exit code is the result. On the headless host the two
// go in lockstep and time moves only while the guest idles, waits or reads
// a port whose answer depends on time, so every run of one script is the
// same. A run also ends, with exit code 1 and a message on standard error,
// when the guest idles with no interrupt able to come, touches memory that
// is not there, asks for a restart, or when the host's window is closed;
// the terminal is restored and the host's display and audio are closed at
// every end.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/pc/board.h"

namespace dos {

struct machine_config {
  pc::board_config board;
  // Open DOS file handles at most (handles 0-4 are the standard devices).
  int file_handles = 40;
  // Drives other than C: (the host's root) and the host folders they show.
  std::map<char, std::string> drives;
  // Where the text screen is shown as well as in its memory.
  enum class text_view { automatic, terminal, window, none } view = text_view::automatic;
  // The terminal of the terminal view; -1: standard input and output.
  int terminal_in = -1, terminal_out = -1;
};

// The default machine (a Sound Blaster 16 at 220h, IRQ 5, DMA 1; an
// UltraSound at 240h, IRQ 11 with 1 MB; VESA 2.0 with a linear frame
// buffer; 60 Hz; 640 KB), changed by KORVA_DOS_MACHINE, with the drives of
// KORVA_DOS_DRIVES. A setting that cannot be read is reported in `error`.
machine_config machine_from_environment(std::string& error);
// Reads the two settings' texts (see README) into a configuration.
bool parse_machine(const std::string& text, machine_config& config, std::string& error);
bool parse_drives(const std::string& text, machine_config& config, std::string& error);

using program_main = int (*)(int argc, char** argv);

int run_program(program_main main, int argc, char** argv, const machine_config& config);
// With the machine the environment describes; a bad setting ends at once
// with its reason and exit code 1.
int run_program(program_main main, int argc, char** argv);

}  // namespace dos
