// The machine's settings as the environment gives them.
//
// KORVA_DOS_MACHINE: settings separated by blanks or semicolons, each
// "name=value":
//   sb=none | sb=1|2|pro|16[,port[,irq[,dma]]]      (port in hex)
//   gus=none | gus=port[,irq[,KB]]                   (256, 512 or 1024 KB)
//   video=vesa2 | vesa1[:granularity KB] | chip | none
//   vram=1024|2048   modes=101,103,...   refresh=Hz|none   jitter=us
//   memory=KB (conventional)   handles=n
// KORVA_DOS_DRIVES: "D=/media/disc" and more, separated the same way.
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/dos/machine.h"

namespace dos {

namespace {

// Runs of separators give no empty items. There is no quoting, so a blank inside a value, a
// folder's name included, splits it.
std::vector<std::string> settings(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ';' || c == '\n') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  if (!item.empty()) out.push_back(item);
  return out;
}

// An empty value gives an empty list and a comma at the end adds nothing, but a gap in the middle
// stays as an empty field, which number() refuses.
std::vector<std::string> fields(const std::string& value) {
  std::vector<std::string> out;
  std::stringstream in(value);
  std::string f;
  while (std::getline(in, f, ',')) out.push_back(f);
  return out;
}

// The whole text must be a number, so "5x" fails. strtol returns the limits of long on overflow,
// which the range check then refuses. `out` changes only on success.
bool number(const std::string& text, int base, long min, long max, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, base);
  if (*end || v < min || v > max) return false;
  out = v;
  return true;
}

// Field `i` of a list, when it is there: a number within [min, max].
template <typename T>
bool field(const std::vector<std::string>& f, size_t i, int base, long min, long max, T& out) {
  // A missing field counts as success and leaves `out` at its default, which is what makes the
  // later fields of a list optional.
  if (i >= f.size()) return true;
  long v;
  if (!number(f[i], base, min, max, v)) return false;
  out = T(v);
  return true;
}

bool sound_blaster(const std::string& value, pc::board_config& b) {
  if (value == "none") {
    b.sound_blaster.reset();
    return true;
  }
  // The card is built from its defaults in a local and stored only once every field has passed.
  // "16,240,5,1" gives an SB16 at port 240h, irq 5, dma 1.
  const std::vector<std::string> f = fields(value);
  pc::sb_config c;
  if (f.empty() || f.size() > 4) return false;
  if (f[0] == "1") c.model = pc::sb_model::sb1;
  else if (f[0] == "2") c.model = pc::sb_model::sb2;
  else if (f[0] == "pro") c.model = pc::sb_model::pro;
  else if (f[0] == "16") c.model = pc::sb_model::sb16;
  else return false;
  if (!field(f, 1, 16, 0x200, 0x3F0, c.port) || !field(f, 2, 10, 2, 15, c.irq) || !field(f, 3, 10, 0, 3, c.dma))
    return false;
  b.sound_blaster = c;
  return true;
}

bool ultrasound(const std::string& value, pc::board_config& b) {
  if (value == "none") {
    b.ultrasound.reset();
    return true;
  }
  const std::vector<std::string> f = fields(value);
  pc::gus_config c;
  if (f.empty() || f.size() > 3 || !field(f, 0, 16, 0x200, 0x3F0, c.port) || !field(f, 1, 10, 2, 15, c.irq) ||
      !field(f, 2, 10, 256, 1024, c.memory_kb))
    return false;
  // The range check alone would let 300 through; only these three sizes are accepted.
  if (c.memory_kb != 256 && c.memory_kb != 512 && c.memory_kb != 1024) return false;
  b.ultrasound = c;
  return true;
}

bool video(const std::string& value, pc::video_config& v) {
  if (value == "vesa2") v.card = pc::video_card::vesa2;
  else if (value == "chip") v.card = pc::video_card::chip;
  else if (value == "none") v.card = pc::video_card::none;
  else if (value.rfind("vesa1", 0) == 0) {
    v.card = pc::video_card::vesa1;
    // Plain "vesa1" means a granularity of 64 KB.
    v.granularity_kb = 64;
    if (value.size() > 5) {
      long g;
      // Position 5 is the character after "vesa1", so "vesa1:16" reads 16. "vesa1:" leaves an
      // empty text, which number() refuses.
      if (value[5] != ':' || !number(value.substr(6), 10, 4, 64, g) || (g != 4 && g != 16 && g != 64)) return false;
      v.granularity_kb = uint32_t(g);
    }
  } else {
    return false;
  }
  return true;
}

bool refresh(const std::string& value, pc::video_config& v) {
  if (value == "none") {
    v.retrace = false;
    return true;
  }
  char* end = nullptr;
  const double hz = std::strtod(value.c_str(), &end);
  // An empty text has to be tested apart, since strtod stops at its end as if all were read. The
  // negated comparison also refuses a NaN, which strtod accepts.
  if (value.empty() || *end || !(hz >= 1.0 && hz <= 1000.0)) return false;
  // Kept in thousandths of a hertz, rounded to the nearest: 59.94 becomes 59940.
  v.refresh_mhz = uint32_t(hz * 1000.0 + 0.5);
  v.retrace = true;
  return true;
}

// Returns false for an unknown name as well as for a bad value, so parse_machine reports both the
// same way.
bool one(const std::string& name, const std::string& value, machine_config& c) {
  long v;
  if (name == "sb") return sound_blaster(value, c.board);
  if (name == "gus") return ultrasound(value, c.board);
  if (name == "video") return video(value, c.board.video);
  if (name == "refresh") return refresh(value, c.board.video);
  if (name == "vram") {
    if (!number(value, 10, 1024, 2048, v) || (v != 1024 && v != 2048)) return false;
    c.board.video.memory_kb = uint32_t(v);
    return true;
  }
  if (name == "modes") {
    // The list replaces the modes set before rather than adding to them, and is stored only when
    // each number is valid.
    std::vector<uint16_t> modes;
    for (const std::string& f : fields(value)) {
      if (!number(f, 16, 0x100, 0x1FF, v)) return false;
      modes.push_back(uint16_t(v));
    }
    c.board.video.vesa_modes = modes;
    return true;
  }
  if (name == "jitter") {
    if (!number(value, 10, 0, 4000, v)) return false;
    c.board.video.jitter_us = uint32_t(v);
    return true;
  }
  if (name == "memory") {
    if (!number(value, 10, 128, 640, v)) return false;
    c.board.conventional_kb = uint32_t(v);
    return true;
  }
  if (name == "handles") {
    if (!number(value, 10, 5, 255, v)) return false;
    c.file_handles = int(v);
    return true;
  }
  return false;
}

}  // namespace

// Settings apply in order, so a later one overrides an earlier one of the same name. The first bad
// one ends the parse, with those before it already in `config`.
bool parse_machine(const std::string& text, machine_config& config, std::string& error) {
  for (const std::string& s : settings(text)) {
    const size_t eq = s.find('=');
    // Only the first '=' splits the item; one without any is refused.
    if (eq == std::string::npos || !one(s.substr(0, eq), s.substr(eq + 1), config)) {
      error = "KORVA_DOS_MACHINE: cannot use \"" + s + "\"";
      return false;
    }
  }
  return true;
}

bool parse_drives(const std::string& text, machine_config& config, std::string& error) {
  for (const std::string& s : settings(text)) {
    // Clearing bit 20h makes a small letter a capital; whatever is then outside A to Z is refused
    // below. An item too short for a folder gets letter 0 and fails there too.
    char letter = s.size() > 2 && s[1] == '=' ? char(s[0] & ~0x20) : 0;
    std::string folder = s.size() > 2 ? s.substr(2) : "";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Slashes at the end are gone by now, except in "/" itself: "d=/media/disc/" maps D to
    // "/media/disc".
    if (letter < 'A' || letter > 'Z' || letter == 'C' || folder.empty() || folder[0] != '/') {
      error = "KORVA_DOS_DRIVES: cannot use \"" + s + "\" (a drive other than C:, '=' and an absolute folder)";
      return false;
    }
    config.drives[letter] = folder;
  }
  return true;
}

// The drives are read only when the machine's settings gave no error, so the first message is
// kept. A configuration comes back either way, and the caller must look at `error` before using
// it. An unset variable leaves the defaults.
machine_config machine_from_environment(std::string& error) {
  machine_config config;
  error.clear();
  if (const char* m = std::getenv("KORVA_DOS_MACHINE")) parse_machine(m, config, error);
  if (const char* d = std::getenv("KORVA_DOS_DRIVES"); d && error.empty()) parse_drives(d, config, error);
  return config;
}

}  // namespace dos
