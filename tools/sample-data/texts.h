// The texts of the sample set: the games' language texts (one list, 0-109 for
// the Windows game and 0-99 for the DOS game), the setup program's, the
// launcher's info file, the level passwords and the records of "setup.cfg".
#pragma once

#include "fixtures/bytes.h"

#include <string>
#include <vector>

namespace sample {

constexpr int game_text_count = 110;
constexpr int password_count = 125;

const std::vector<std::string>& game_texts();
const std::vector<std::string>& setup_texts();   // 100 texts

// "lang_w.lzt" (texts 0-109), "lang.lzt" (0-99), "stp_lang.lzt": LZAR-packed.
fixtures::bytes windows_language_file();
fixtures::bytes dos_language_file();
fixtures::bytes setup_language_file();

// "korva.nfo": a few lines about the sample set.
fixtures::bytes info_file();

// The passwords in record order (zone by zone: the local records, modes 1-3,
// then the network records, modes 2 and 3), and "password.ini": one a line,
// LZAR-packed.
const std::vector<std::string>& passwords();
fixtures::bytes password_file();

// "setup.cfg" with no sound card, the built-in hall of fame and no progress.
fixtures::bytes setup_file();

}  // namespace sample
