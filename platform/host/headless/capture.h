// The capture folder of a program run by a test (KORVA_CAPTURE): what the
// run showed and played, written as it happens so that an abrupt end loses
// only the last frames.
//
//   log.txt          one line per noteworthy thing, "<seconds>\t<kind>\t<detail>"
//   boxes.txt        every message box: "<title>\t<text>\t<answer>"
//   displays.txt     every display at its close: "<id>\t<w>x<h>\t<fullscreen>\t<title>"
//   display-N.hashes one hash (16 hex digits) per present of display N
//   display-N.ppm    the last frame of display N, through its palette
//   display-N.widgets  what was drawn over it then (widgets.h), one a line:
//                    "<kind> <x> <y> <w> <h> <rrggbb> <text or mark>"
//   display-N.lists  what its list controls held then, each as a line
//                    "list <x> <y> <w> <h> <top> <count>" and its lines
//   <name>.ppm       a frame the script asked for with `shot` (and
//                    <name>.widgets, <name>.lists)
//   box-N.lists      the lists of the N-th box's owner as the box showed
//   audio-N.wav      the sound of the N-th opening of the audio device
//   programs.txt     every program start asked for: "<program>\t<show>\t<arg>..."
//
// Texts in the tab-separated files are escaped (detail/capture_files.h). The
// functions that take the back end's state are called with its lock held.
#pragma once

#include "platform/host/detail/capture_files.h"
#include "platform/host/dialog.h"
#include "platform/host/headless/state.h"

#include <string>

namespace host::headless::detail {

using host::detail::capture_escape;
using host::detail::capture_log;

bool capturing();
void capture_box(uint64_t at_us, const message_box_desc& box, box_answer answer,
                 const std::vector<widget_list>& owner_lists);
void capture_present(display_id id, uint64_t hash);
void capture_display_closed(display_id id, const display& d);
void capture_shot(const display& d, const std::string& name);
void capture_audio_closed(const audio_device& a);
void capture_program_start(uint64_t at_us, const program_start& p);

// Writes what is still open (displays, the audio device) once; later calls
// do nothing.
void capture_finish(state& s);

}  // namespace host::headless::detail
