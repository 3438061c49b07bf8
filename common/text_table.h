// The language text table: a language file's texts by index, shared by the
// Windows and DOS programs, which differ only in how they read the file.
//
// The file is plain text (packed as an "LZAR" file or not): texts one after
// another, each closed by '|' and a CR LF. Every '|' that closes a text
// becomes a NUL in the decoded buffer; a text may hold line breaks. Texts
// that the file does not hold read as "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace common {

constexpr size_t lang_texts_windows = 128;
constexpr size_t lang_texts_dos = 100;
// The largest language file read; a header claiming more is cut here.
constexpr uint32_t lang_max_size = 4u << 20;

inline constexpr char lang_file_windows[] = "lang_w.lzt";
inline constexpr char lang_file_dos[] = "lang.lzt";
inline constexpr char lang_file_setup[] = "stp_lang.lzt";

struct text_table {
  std::unique_ptr<char[]> buffer;   // the decoded file and a NUL
  const char* text[lang_texts_windows];

  text_table() { clear(); }
  void clear();
};

// Takes `buffer` (`length` bytes of text; the buffer holds length + 1 bytes)
// and splits it into at most `entries` texts.
void lang_split(text_table& table, std::unique_ptr<char[]> buffer, size_t length, size_t entries);

void free_lang(text_table& table);

// "Fatal error: can't find file 'lang_w.lzt'"
std::string lang_missing_message(const char* name);

}  // namespace common
