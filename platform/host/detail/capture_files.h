// The files of the capture folder (KORVA_CAPTURE) that both back ends
// write: each write appends (or replaces) with plain writes, so that what is
// written is on disk even when the program ends without its clean-ups. The
// folder's layout is told in headless/capture.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host::detail {

// Makes the folder when missing; false with the reason otherwise.
bool capture_open(const std::string& folder, std::string& error);
bool capture_on();

// A file of the folder: appended to, or rewritten whole when `replace`.
void capture_put(const std::string& name, const void* data, size_t n, bool replace);
void capture_line(const std::string& name, const std::string& line);
// A line of log.txt: "<seconds>\t<kind>\t<detail>".
void capture_log(uint64_t at_us, const std::string& kind, const std::string& detail);
// A binary PPM of width x height 0x00RRGGBB words.
void capture_ppm(const std::string& name, int width, int height, const uint32_t* rgb);

// The escaped form of a text for the capture's tab-separated files:
// '\\', tab, CR and LF as \\ \t \r \n.
std::string capture_escape(const std::string& text);
std::string capture_seconds(uint64_t us);

}  // namespace host::detail
