// The music glue: starts and stops the tracker library with `voice_driver`
// as its output, loads, plays and frees one module at a time, and keeps the
// music and effects volumes (0..255).
#pragma once

#include <mikmod.h>

#include <cstdint>

// Starts (or restarts) the library and the driver: 22050 Hz, 16-bit stereo.
// 1 on success, 0 when no output could be opened.
int sound_start();
// Frees the module and shuts the library down; also run at program exit.
void sound_stop();

// Loads a module by name, an archive member before a plain file; 1 or 0
// (then no module is left).
int music_load(const char* name);
void music_free();
// Starts the loaded module, jumping to a song position when it is not 0.
void music_play(int8_t position);
void music_stop();

void music_set_volume(uint32_t volume);
uint32_t music_get_volume();
void effects_set_volume(uint32_t volume);
uint32_t effects_get_volume();

// The player hook: one player tick, then the tempo handed to the driver.
void music_tick();

// The module loaded now (null when none) and whether it has been started.
MODULE* music_module();
bool music_playing();
