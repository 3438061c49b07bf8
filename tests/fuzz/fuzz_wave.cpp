// fuzz-deps: winlib fixtures
// Loads arbitrary bytes as a WAVE sound sample: a file is refused or loads
// into a buffer no larger than itself, which then plays and is freed.
#include <cstdlib>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "platform/directx/dsound.h"
#include "platform/host/headless.h"
#include "winlib/music.h"
#include "winlib/sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static temp_folder dir;
  static const bool started = [] {
    setenv("KORVA_HOST", "headless", 1);
    return host::init() && sound_start() == 1;
  }();
  if (!started) abort();
  const std::string path = dir / "fuzz.wav";
  if (!fixtures::write_file(path, fixtures::bytes(data, data + size))) abort();
  sample s;
  if (sample_load(&s, path.c_str())) {
    win32::DWORD play = 0;
    sample_voice v = sample_play(&s, sample_new_voice);
    if (!v) abort();
    host::headless::advance(10'000);
    v->GetCurrentPosition(&play, nullptr);
    if (play > size) abort();
  }
  sample_free(&s);
  if (dsound::test::live_buffers() != 1) abort();   // the music driver's own
  host::headless::audio_clear();
  return 0;
}
