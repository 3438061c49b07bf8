// Control of the headless back end, for tests: the virtual clock, scripted
// input, captured frames and audio. Every call here is valid only while the
// headless back end is the current one.
#pragma once

#include "platform/host/host.h"

#include <string>
#include <vector>

namespace host::headless {

// Forgets displays, timers, queued and scripted events, controllers, captured
// audio and armed faults, and sets the virtual clock back to 0.
void reset();

// Moves the virtual clock by `us`, exactly as a wait would.
void advance(uint64_t us);

// Input delivered when the virtual clock reaches `at_us`.
void script(uint64_t at_us, const event& e);
// A key press or release given by virtual-key code; the set-1 scan code is
// filled in from the key map.
void script_key(uint64_t at_us, uint8_t vk, bool down);
void script_text(uint64_t at_us, char32_t ch);
// When the next scripted input (of a test, or of the program's input
// script) is due; UINT64_MAX when none is left to come.
uint64_t next_input_us();

std::vector<display_id> displays();
// The last presented frame as 0x00RRGGBB words, through the palette as it
// stands now (indexed displays).
std::vector<uint32_t> frame_rgb(display_id id);
// The last presented frame's own bytes (1 or 4 per pixel, width x height).
std::vector<uint8_t> frame_raw(display_id id);
// One hash per present, in order (of the frame as presented, with its palette).
std::vector<uint64_t> frame_hashes(display_id id);

// Every byte the audio callback produced since the device opened (or since
// audio_clear), in the device's format.
std::vector<uint8_t> audio_captured();
audio_format audio_device_format();
void audio_clear();
bool audio_write_wav(const std::string& path);

// Whether display_minimize hid the display (until display_show).
bool minimized(display_id id);

void set_desktop_size(int width, int height);
// The desktop depth from now on (8, 15, 16, 24 or 32), over the setting;
// 0 goes back to the setting. reset() does that too.
void set_desktop_depth(int bits);

void controller_connect(int index, const std::string& name, int button_count);
void controller_disconnect(int index);
void controller_set_axis(int index, int axis, int16_t value);
void controller_set_button(int index, int button, bool down);

}  // namespace host::headless
