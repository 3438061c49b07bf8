// `voice_driver`: the tracker library's output driver on DirectSound. The
// library's own software mixer renders the module voices; a periodic
// multimedia timer, every 2500 / tempo ms, runs the library's update under
// the library's lock, which streams the mix into one looping DirectSound
// buffer (the player's ticks run inside that mix, at the module's tempo).
// The DirectSound object made here is the one the sound effects use, and the
// volume and pan tables here are the ones they play through.
#pragma once

#include <mikmod.h>

#include <atomic>
#include <cstdint>

#include "platform/directx/dsound.h"
#include "platform/win32/types.h"

extern MDRIVER voice_driver;

// The DirectSound object while the driver is initialised, else null.
extern dsound::IDirectSound* direct_sound;

// Hundredths of a decibel for volumes 0..64 (entry 0 is -10000, entry 64 is
// 0) and DirectSound pans for pans 0 (left) .. 255 (right); built at init.
extern int16_t volume_table[65];
extern int16_t pan_table[256];
void build_sound_tables();

// The tempo the driver's timer follows, in beats per minute; the player hook
// copies the player's tempo here after every tick.
extern std::atomic<uint16_t> voice_tempo_setting;

// Kills the driver's timer and waits for a tick that is running. The tick
// holds the library's lock, so this must run before any library call that
// stops the output (stopping or freeing the module, shutting down), never
// from inside one.
void voice_driver_halt();

// The timer's period in milliseconds (a float, as the tempo gives it), the
// whole milliseconds the timer is set to, and whether a timer runs.
double voice_timer_period();
win32::UINT voice_timer_delay();
bool voice_timer_running();
