// Timed palette fades: up to four streams, each moving a range of screen
// palette entries towards a target, stepped every 20 ms by one multimedia
// timer on its own thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/mmsystem.h"

namespace winlib {

struct palstream {
  uint8_t first = 0;
  uint16_t count = 0;
  std::atomic<int16_t> steps_left{0};   // 0 = idle
  palstream() = default;
  ~palstream();
};

constexpr int palstream_count = 4;
extern palstream palstreams[palstream_count];

// One step: 1310/65536 s, about 20 ms.
constexpr int32_t palstream_step = 1310;

enum : intptr_t { palstream_to_color = 0, palstream_to_brighter = 1, palstream_to_grey = 2 };

// Starts stream 0..3 over `duration` (16.16 s) covering the 16.16 fraction
// `amount` of the way: mode 0 towards (r, g, b), 1 brighter, 2 towards grey,
// any other value the address of a 768-byte target palette. The range is
// clipped to the screen's usable entries. Answers 0 for a zero duration, a
// busy or unknown stream, or a timer that cannot start; 1 otherwise (also
// when the clipped range is empty and nothing starts).
int palstream_start(int stream, int32_t duration, int32_t amount, int first, int count, int r, int g,
                    int b, intptr_t mode);
int palstream_white(int stream, int32_t duration, int32_t amount, int first, int count);
int palstream_black(int stream, int32_t duration, int32_t amount, int first, int count);
int palstream_color(int stream, int32_t duration, int r, int g, int b, int32_t amount, int first,
                    int count);
int palstream_palette(int stream, int32_t duration, const uint8_t* palette, int32_t amount, int first,
                      int count);
int palstream_bright(int stream, int32_t duration, int32_t amount, int first, int count);
int palstream_grey(int stream, int32_t duration, int32_t amount, int first, int count);

// Pumps messages until the stream has no steps left.
void palstream_wait(int stream);
// Ends the stream at once; the last stop that leaves every stream idle ends
// the timer.
void palstream_stop(int stream);

// The timer routine. Skips the tick while the main thread changes streams.
void palstream_morph(win32::UINT id, win32::UINT msg, win32::DWORD_PTR user, win32::DWORD_PTR,
                     win32::DWORD_PTR);

// Ends the program with the DirectDraw error a tick met, if one did. The
// main thread checks when it starts or waits for a fade and at every clock
// wait, so a failure on the timer thread ends the program even while no
// fade is waited for.
void palstream_check();

// The running timer's id, 0 when none runs.
win32::UINT palstream_timer();

}  // namespace winlib
