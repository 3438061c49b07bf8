#include "winlib/music.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/process.h"
#include "winlib/music_reader.h"
#include "winlib/voice_driver.h"

namespace {

MODULE* module = nullptr;
bool playing = false;
uint32_t music_volume = 255, effects_volume = 255;
MikMod_player_t library_player = nullptr;

// The largest modules have 32 channels.
constexpr int max_voices = 32;

// 255 gives the module volume 100 of its 0..128, which leaves the effects
// their headroom over the music; 128 gives 50.
void apply_music_volume() { Player_SetVolume(SWORD(music_volume * 100 / 255)); }

// The library keeps its drivers in registration order and numbers them from
// 1; the device is whatever number `voice_driver` got.
UWORD voice_driver_device() {
  for (int i = 1;; ++i) {
    MDRIVER* d = MikMod_DriverByOrdinal(i);
    if (!d) return 0;
    if (d == &voice_driver) return UWORD(i);
  }
}

}  // namespace

int sound_start() {
  if (direct_sound) {
    music_free();
    voice_driver_halt();
    MikMod_Exit();
  }
  md_mixfreq = 22050;
  md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
  MikMod_RegisterDriver(&voice_driver);
  MikMod_RegisterDriver(&drv_nos);
  MikMod_RegisterLoader(&load_mod);
  md_device = voice_driver_device();
  const MikMod_player_t previous = MikMod_RegisterPlayer(music_tick);
  if (previous != music_tick) library_player = previous;
  MikMod_InitThreads();
  if (MikMod_Init("") != 0) return 0;
  if (md_driver != &voice_driver) {
    MikMod_Exit();
    return 0;
  }
  // The program's end stops the sound: in its clean-up stage, or at the
  // latest at exit, registered now so that it runs while the host and the
  // DirectSound objects made meanwhile are still there.
  win32::add_cleanup(win32::cleanup_stage::sound, sound_stop);
  static const bool at_exit = std::atexit(sound_stop) == 0;
  (void)at_exit;
  return direct_sound ? 1 : 0;
}

void sound_stop() {
  if (!direct_sound) return;
  music_free();
  voice_driver_halt();
  MikMod_Exit();
}

int music_load(const char* name) {
  if (!direct_sound) return 0;
  music_free();
  if (!name) return 0;
  module = load_module(name, max_voices);
  if (!module) return 0;
  // Looping is the loaded module's own setting: at the end, start over.
  module->wrap = 1;
  module->loop = 1;
  return 1;
}

void music_free() {
  if (!module) return;
  music_stop();
  Player_Free(module);
  module = nullptr;
}

void music_play(int8_t position) {
  if (!module || !direct_sound) return;
  if (!playing) {
    // Starting the player starts the driver's output as well.
    Player_Start(module);
    playing = true;
    apply_music_volume();
  }
  if (position != 0) Player_SetPosition(UWORD(uint8_t(position)));
}

void music_stop() {
  if (!playing) return;
  voice_driver_halt();
  Player_Stop();
  playing = false;
}

void music_set_volume(uint32_t volume) {
  music_volume = std::min<uint32_t>(volume, 255);
  apply_music_volume();
}

uint32_t music_get_volume() { return music_volume; }

void effects_set_volume(uint32_t volume) { effects_volume = std::min<uint32_t>(volume, 255); }

uint32_t effects_get_volume() { return effects_volume; }

void music_tick() {
  if (library_player) library_player();
  if (module) voice_tempo_setting = module->bpm;
}

MODULE* music_module() { return module; }

bool music_playing() { return playing; }
