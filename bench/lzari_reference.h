// The LZARI decoder in its plainest form, as the algorithm is usually first
// written: one bit at a time from the input, and a linear search of the
// cumulative counts for every character and every position. The speed of
// the library's decoder is measured against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Adaptive arithmetic decoder writing through a 4096-byte ring. Symbols 0-255 are literal bytes;
// 256-313 are match lengths, each followed by a position. All decoding state lives in the object,
// so one object serves one file.
class reference_lzari {
 public:
  // Decodes a whole "LZAR" file; empty for anything else.
  static std::vector<uint8_t> decode(const uint8_t* file, size_t size) {
    reference_lzari d(file, size);
    return d.run();
  }

 private:
  static constexpr int N = 4096, F = 60, threshold = 2, n_char = 256 - threshold + F;
  static constexpr uint32_t q1 = 0x4000, q2 = 0x8000, q3 = 0xC000, q4 = 0x10000, max_cum = q1 - 1;

  const uint8_t* in;
  size_t in_size, in_pos = 8;
  int bit_buffer = 0, bit_mask = 0;
  uint32_t low = 0, high = q4, value = 0;
  int char_to_sym[n_char], sym_to_char[n_char + 1];
  unsigned sym_freq[n_char + 1], sym_cum[n_char + 1], position_cum[N + 1];
  uint8_t text[N]{};   // the positions not preset are 0, as in the library

  reference_lzari(const uint8_t* file, size_t size) : in(file), in_size(size) {}

  // Bits come highest first. The mask starts at 0, so the first call loads a byte; past the end of
  // the input the bits read as 0.
  int get_bit() {
    if ((bit_mask >>= 1) == 0) {
      bit_buffer = in_pos < in_size ? in[in_pos++] : 0;
      bit_mask = 128;
    }
    return (bit_buffer & bit_mask) != 0;
  }

  void start_model() {
    sym_cum[n_char] = 0;
    for (int sym = n_char; sym >= 1; sym--) {
      int ch = sym - 1;
      char_to_sym[ch] = sym;
      sym_to_char[sym] = ch;
      sym_freq[sym] = 1;
      sym_cum[sym - 1] = sym_cum[sym] + sym_freq[sym];
    }
    // A count no real symbol has, as theirs stay at 1 or more: it stops the backward search in
    // update_model at symbol 1.
    sym_freq[0] = 0;
    position_cum[N] = 0;
    // Fixed weights that favour near positions: 10000 / 201 = 49 for the nearest, 10000 / 4296 = 2
    // for the farthest.
    for (int i = N; i >= 1; i--) position_cum[i - 1] = position_cum[i] + 10000 / (i + 200);
  }

  void update_model(int sym) {
    // Keeps the total below the narrowest interval narrow() leaves, so each symbol keeps a share
    // of it. Halving rounds up, so no count reaches 0.
    if (sym_cum[0] >= max_cum) {
      unsigned c = 0;
      for (int i = n_char; i > 0; i--) {
        sym_cum[i] = c;
        c += (sym_freq[i] = (sym_freq[i] + 1) >> 1);
      }
      sym_cum[0] = c;
    }
    int i;
    // Finds the first symbol with the same count and swaps places with it, so that adding 1 keeps
    // the counts in descending order.
    for (i = sym; sym_freq[i] == sym_freq[i - 1]; i--) {
    }
    if (i < sym) {
      int ch_i = sym_to_char[i], ch_sym = sym_to_char[sym];
      sym_to_char[i] = ch_sym;
      sym_to_char[sym] = ch_i;
      char_to_sym[ch_i] = sym;
      char_to_sym[ch_sym] = i;
    }
    sym_freq[i]++;
    while (--i >= 0) sym_cum[i]++;
  }

  void narrow(uint32_t range, unsigned upper, unsigned lower, unsigned total) {
    // Set before low moves, since both ends are measured from the old low.
    high = low + range * upper / total;
    low += range * lower / total;
    // Doubles the interval until it is wider than a quarter and spans the middle: 0x5000-0xB000
    // loses 0x4000, then doubles to 0x2000-0xE000.
    for (;;) {
      if (low >= q2) {
        value -= q2;
        low -= q2;
        high -= q2;
      } else if (low >= q1 && high <= q3) {
        value -= q1;
        low -= q1;
        high -= q1;
      } else if (high > q2) {
        break;
      }
      low += low;
      high += high;
      value = 2 * value + uint32_t(get_bit());
    }
  }

  int decode_char() {
    const uint32_t range = high - low;
    const uint32_t x = ((value - low + 1) * sym_cum[0] - 1) / range;
    int sym = 1;
    while (sym < n_char && sym_cum[sym] > x) sym++;
    narrow(range, sym_cum[sym - 1], sym_cum[sym], sym_cum[0]);
    const int ch = sym_to_char[sym];
    // Must follow narrow(), which needs the counts from before this symbol.
    update_model(sym);
    return ch;
  }

  int decode_position() {
    const uint32_t range = high - low;
    const uint32_t x = ((value - low + 1) * position_cum[0] - 1) / range;
    int i = 1;
    while (i < N && position_cum[i] > x) i++;
    narrow(range, position_cum[i - 1], position_cum[i], position_cum[0]);
    return i - 1;
  }

  std::vector<uint8_t> run() {
    if (in_size < 8 || in[0] != 'L' || in[1] != 'Z' || in[2] != 'A' || in[3] != 'R') return {};
    const uint32_t size = in[4] | in[5] << 8 | in[6] << 16 | uint32_t(in[7]) << 24;
    std::vector<uint8_t> out;
    out.reserve(size);
    // Sixteen bits fill value to the scale of the starting interval, 0 to 0x10000.
    for (int i = 0; i < 16; i++) value = 2 * value + uint32_t(get_bit());
    start_model();
    for (int i = 0; i < N - F; i++) text[i] = ' ';
    int r = N - F;
    while (out.size() < size) {
      const int c = decode_char();
      if (c < 256) {
        out.push_back(uint8_t(c));
        text[r++] = uint8_t(c);
        r &= N - 1;
      } else {
        // Position 0 is the byte written last.
        const int from = (r - decode_position() - 1) & (N - 1);
        // Symbol 256 copies 3 bytes, 313 copies 60.
        const int length = c - 255 + threshold;
        for (int k = 0; k < length && out.size() < size; k++) {
          // One byte at a time, because a match may read bytes it has just written.
          const uint8_t b = text[(from + k) & (N - 1)];
          out.push_back(b);
          text[r++] = b;
          r &= N - 1;
        }
      }
    }
    return out;
  }
};

}  // namespace bench
