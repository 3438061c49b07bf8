// The files of a zone drawn by code for the zone session's end-to-end runs:
// palette, remap tables, the nine sprite files with the groups the session
// and the level objects draw from, the caption fonts, samples and tunes, and
// the cells file. Levels are added by each test.
#pragma once

#include "fixtures/arc_writer.h"

#include <string>
#include <vector>

namespace flow_test {

// Tones that tell the start sample and the music apart in captured audio.
constexpr double start_sample_hz = 1000.0;
constexpr int music_sample_period = 16;   // samples a cycle of the tune's instrument

// The zone's files, all but those named in `leave_out`.
std::vector<fixtures::arc_member> zone_files(int zone_index, const std::vector<std::string>& leave_out = {});

// The names of the zone's nine sprite files in their order.
std::vector<std::string> zone_sprite_names(int zone_index);

}  // namespace flow_test
