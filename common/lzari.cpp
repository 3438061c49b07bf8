/*
 * Packs and unpacks byte streams with a 4096-byte sliding window whose literals and matches are
 * arithmetic-coded. The encoder finds matches through binary search trees over the window, codes a
 * literal or a length symbol, and after a length also a position; the decoder reverses this by
 * rebuilding the same window. Both sides keep a model that must change identically after each
 * character symbol, so any change to the tables, the window preset or the update order has to be
 * made for both. Buffered streams carry the bytes and remember failures, which the two entry
 * functions turn into a status at the end.
 */
#include "common/lzari.h"

#include <cstring>
#include <memory>
#include <new>

namespace common {

namespace {

constexpr int ring_size = 4096;
constexpr int look_ahead = 60;
constexpr int threshold = 2;
// Symbols 0-255 are literals and 256-313 are match lengths 3 to 60: a length is coded as 255 -
// threshold + length, so 3 gives 256 and 60 gives 313.
constexpr int char_count = 256 - threshold + look_ahead;   // 314 symbols
constexpr int nil = ring_size;                              // an empty tree link
constexpr int ring_start = ring_size - look_ahead;          // 4036

constexpr uint32_t q1 = 0x4000, q2 = 0x8000, q3 = 0xC000, q4 = 0x10000;
// narrow leaves a range wider than q1, so a character total held to this bound gives even a symbol
// of frequency 1 a non-empty interval.
constexpr uint32_t max_cum = q1 - 1;

// Past the end of a complete code stream the decoder needs fewer than two
// bytes more; a stream that asks for more than this is cut short.
constexpr uint32_t phantom_limit = 4;

// Buffered access to one file: reading refills a whole buffer; writing to a
// file empties a full one; writing to memory goes straight to the caller.
struct stream {
  uint8_t* base = nullptr;
  uint8_t* end = nullptr;
  uint8_t* cursor = nullptr;
  const lzar_file_io* io = nullptr;
  std::unique_ptr<uint8_t[]> own;
  uint32_t capacity = 0;
  // The encoder sets this to the input size, so that bytes lying behind the input in the same file
  // are not taken.
  uint32_t remaining = UINT32_MAX;   // reading: bytes the caller lets us take
  uint32_t phantom = 0;              // reading: bytes served as 0 past the end
  bool failed = false;

  bool open_buffer(uint32_t size) {
    own.reset(new (std::nothrow) uint8_t[size]);
    if (!own) return false;
    capacity = size;
    base = cursor = own.get();
    // end equals cursor, which marks the buffer as empty, so the first get refills it.
    end = base;
    return true;
  }

  // Reading: the next byte, or -1 at the end (failed set on a read error).
  int get() {
    if (cursor == end && !refill()) return -1;
    return *cursor++;
  }

  bool refill() {
    if (failed || remaining == 0) return false;
    uint32_t want = capacity < remaining ? capacity : remaining;
    int32_t n = io->read(io->context, base, want);
    if (n < 0) failed = true;
    if (n <= 0) return false;
    remaining -= static_cast<uint32_t>(n);
    cursor = base;
    end = base + n;
    return true;
  }

  // Writing to a file.
  void put(uint8_t c) {
    // After a failed write the byte is dropped; failed stays set, and the coding loops look at it
    // after each symbol.
    if (cursor == end && !flush()) return;
    *cursor++ = c;
  }

  bool flush() {
    if (failed) return false;
    if (cursor > base && !io->write(io->context, base, static_cast<uint32_t>(cursor - base))) {
      failed = true;
      return false;
    }
    cursor = base;
    end = base + capacity;
    return true;
  }
};

// The adaptive character model and the fixed position model.
struct model {
  uint16_t char_to_sym[char_count];
  uint16_t sym_to_char[char_count + 1];
  uint16_t sym_freq[char_count + 1];
  // Runs downwards: sym_cum[0] is the total, and symbol s owns the interval from sym_cum[s] up to,
  // but not including, sym_cum[s - 1].
  uint16_t sym_cum[char_count + 1];
  uint16_t position_cum[ring_size + 1];

  void start() {
    sym_cum[char_count] = 0;
    for (int sym = char_count; sym >= 1; --sym) {
      int ch = sym - 1;
      char_to_sym[ch] = static_cast<uint16_t>(sym);
      sym_to_char[sym] = static_cast<uint16_t>(ch);
      sym_freq[sym] = 1;
      sym_cum[sym - 1] = static_cast<uint16_t>(sym_cum[sym] + sym_freq[sym]);
    }
    // Symbol 0 is a sentinel. The other frequencies stay at 1 or more, so the search for equals in
    // update stops before it.
    sym_freq[0] = 0;
    position_cum[ring_size] = 0;
    // Near positions weigh more and so cost fewer bits: the nearest gets 10000 / 201 = 49, the
    // farthest 10000 / 4296 = 2. This table is not adapted.
    for (int i = ring_size; i >= 1; --i)
      position_cum[i - 1] = static_cast<uint16_t>(position_cum[i] + 10000 / (i + 200));
  }

  void update(int sym) {
    // Halves the frequencies, rounding up so that none reaches 0, and rebuilds the sums from the
    // last symbol to the first.
    if (sym_cum[0] >= max_cum) {
      int c = 0;
      for (int i = char_count; i > 0; --i) {
        sym_cum[i] = static_cast<uint16_t>(c);
        c += (sym_freq[i] = static_cast<uint16_t>((sym_freq[i] + 1) >> 1));
      }
      sym_cum[0] = static_cast<uint16_t>(c);
    }
    // Keeps the frequencies in descending order. With 3, 2, 2, 2 at symbols 1 to 4, updating 4
    // steps back to 2, swaps the two characters and raises symbol 2 to 3.
    int i = sym;
    while (sym_freq[i] == sym_freq[i - 1]) --i;
    if (i < sym) {
      int ch_i = sym_to_char[i], ch_sym = sym_to_char[sym];
      sym_to_char[i] = static_cast<uint16_t>(ch_sym);
      sym_to_char[sym] = static_cast<uint16_t>(ch_i);
      char_to_sym[ch_i] = static_cast<uint16_t>(sym);
      char_to_sym[ch_sym] = static_cast<uint16_t>(i);
    }
    ++sym_freq[i];
    while (--i >= 0) ++sym_cum[i];
  }
};

// The ring, with its first look_ahead - 1 bytes mirrored behind the end.
struct ring {
  // The mirror lets insert_node compare 60 bytes from any start without wrapping: the last index
  // read is 4095 + 59 = 4154.
  uint8_t text[ring_size + look_ahead - 1];

  void preset() {
    std::memset(text, 0, sizeof text);
    std::memset(text, ' ', ring_start);
    std::memset(text + ring_size, ' ', look_ahead - 1);
  }
};

bool read_header(stream& in, uint8_t header[lzar_header_size]) {
  for (uint32_t i = 0; i < lzar_header_size; ++i) {
    int c = in.get();
    if (c < 0) return false;
    header[i] = static_cast<uint8_t>(c);
  }
  return std::memcmp(header, "LZAR", 4) == 0;
}

struct progress_marks {
  lzar_progress callback = nullptr;
  uint64_t interval = 0, next = 0;

  progress_marks(lzar_progress cb, uint32_t steps, uint32_t size) {
    if (!cb || steps == 0) return;
    callback = cb;
    // The callback can run more often than steps: size 19 with 10 steps gives an interval of 1 and
    // 19 calls.
    interval = size / steps ? size / steps : 1;   // an interval of 0 would never move on
    next = interval;
  }
  void reached(uint64_t count) {
    if (!callback) return;
    while (count >= next) {
      callback();
      next += interval;
    }
  }
};

// ------------------------------------------------------------------ decoder

struct decoder {
  model m;
  ring rb;
  stream* in = nullptr;
  uint32_t low = 0, high = q4, value = 0;
  int byte = 0, mask = 0;

  int get_bit() {
    if (mask == 0) {
      byte = in->get();
      if (byte < 0) {
        byte = 0;
        ++in->phantom;
      }
      mask = 0x80;
    }
    int bit = (byte & mask) != 0;
    mask >>= 1;
    return bit;
  }

  void start() {
    for (int i = 0; i < 16; ++i) value = 2 * value + static_cast<uint32_t>(get_bit());
  }

  void narrow(uint32_t range, uint32_t upper, uint32_t lower, uint32_t total) {
    // high is worked out first because it needs the old low. value is shifted along with both
    // bounds, so its place within the range is kept.
    high = low + range * upper / total;
    low += range * lower / total;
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
      value = 2 * value + static_cast<uint32_t>(get_bit());
    }
  }

  // Finds the interval [cum[i], cum[i - 1]) of a cumulative table of `top`
  // intervals that holds the present value, and narrows the range to it.
  int decode_interval(const uint16_t* cum, int top) {
    const uint32_t range = high - low;
    // Inverts the encoder's rounded-down scaling. On a fresh model with low 0, range 65536 and
    // value 32768, x is 157; the search, on falling sums, stops at the first cum[i] <= x, symbol
    // 157, whose interval 32768 to 32976 holds the value.
    const uint32_t x = ((value - low + 1) * cum[0] - 1) / range;
    int i = 1, j = top;
    while (i < j) {
      int k = (i + j) / 2;
      if (cum[k] > x) i = k + 1; else j = k;
    }
    narrow(range, cum[i - 1], cum[i], cum[0]);
    return i;
  }

  int decode_char() {
    const int sym = decode_interval(m.sym_cum, char_count);
    const int ch = m.sym_to_char[sym];
    m.update(sym);
    return ch;
  }

  int decode_position() { return decode_interval(m.position_cum, ring_size) - 1; }
};

// ------------------------------------------------------------------ encoder

struct encoder {
  model m;
  ring rb;
  int lson[ring_size + 1];
  int rson[ring_size + 257];
  // The extra element at index nil takes the parent writes made for absent children, so the link
  // code needs no test for them.
  int dad[ring_size + 1];
  int match_position = 0, match_length = 0;
  stream* out = nullptr;
  uint32_t low = 0, high = q4, shifts = 0;
  int bits = 0, mask = 0x80;

  void init_tree() {
    for (int i = ring_size + 1; i <= ring_size + 256; ++i) rson[i] = nil;
    for (int i = 0; i < ring_size; ++i) dad[i] = nil;
  }

  // Adds the string at r to the tree of its first byte and leaves the longest match met on the way
  // in match_length and match_position. The tree roots sit in rson behind the window, at ring_size
  // + 1 + byte.
  void insert_node(int r) {
    int cmp = 1;
    const uint8_t* key = &rb.text[r];
    int p = ring_size + 1 + key[0];
    rson[r] = lson[r] = nil;
    match_length = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != nil) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != nil) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      int i = 1;
      for (; i < look_ahead; ++i)
        if ((cmp = key[i] - rb.text[p + i]) != 0) break;
      if (i > threshold) {
        // The mask handles a wrapped window: r = 10 and p = 4090 give 16. Among equal lengths the
        // smaller distance wins, as it is cheaper to code.
        int distance = (r - p) & (ring_size - 1);
        if (i > match_length) {
          match_position = distance;
          if ((match_length = i) >= look_ahead) break;
        } else if (i == match_length && distance < match_position) {
          match_position = distance;
        }
      }
    }
    // A full-length match: r takes the place of p.
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p) rson[dad[p]] = r; else lson[dad[p]] = r;
    // Marks p as out of the tree, so that a later delete_node(p) returns at once.
    dad[p] = nil;
  }

  void delete_node(int p) {
    if (dad[p] == nil) return;
    int q;
    if (rson[p] == nil) {
      q = lson[p];
    } else if (lson[p] == nil) {
      q = rson[p];
    } else {
      // With two children, the largest node of the left subtree takes p's place, which keeps the
      // search order; its own left child moves up into the gap.
      q = lson[p];
      if (rson[q] != nil) {
        do q = rson[q]; while (rson[q] != nil);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p) rson[dad[p]] = q; else lson[dad[p]] = q;
    dad[p] = nil;
  }

  void put_bit(int bit) {
    if (bit) bits |= mask;
    if ((mask >>= 1) == 0) {
      out->put(static_cast<uint8_t>(bits));
      bits = 0;
      mask = 0x80;
    }
  }

  void output(int bit) {
    put_bit(bit);
    // Bits held back by the middle case of narrow are the opposite of the bit that settles them:
    // with shifts at 2, output(1) writes 1, 0, 0.
    for (; shifts > 0; --shifts) put_bit(!bit);
  }

  void narrow(uint32_t range, uint32_t upper, uint32_t lower, uint32_t total) {
    high = low + range * upper / total;
    low += range * lower / total;
    for (;;) {
      if (high <= q2) {
        output(0);
      } else if (low >= q2) {
        output(1);
        low -= q2;
        high -= q2;
      } else if (low >= q1 && high <= q3) {
        ++shifts;
        low -= q1;
        high -= q1;
      } else {
        break;
      }
      low += low;
      high += high;
    }
  }

  void encode_char(int ch) {
    int sym = m.char_to_sym[ch];
    narrow(high - low, m.sym_cum[sym - 1], m.sym_cum[sym], m.sym_cum[0]);
    m.update(sym);
  }

  void encode_position(int position) {
    narrow(high - low, m.position_cum[position], m.position_cum[position + 1], m.position_cum[0]);
  }

  void encode_end() {
    // Names a point inside the final range, 01 for q1 or 10 for q2, and the seven zero bits push
    // the last partial byte out.
    ++shifts;
    output(low < q1 ? 0 : 1);
    for (int i = 0; i < 7; ++i) put_bit(0);
  }
};

void put_u32(stream& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.put(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

lzar_outcome lzar_decode_io(const lzar_file_io& in_io, const lzar_output& out,
                            uint32_t buffer_size) {
  lzar_outcome result;
  stream in;
  in.io = &in_io;
  if (!in.open_buffer(buffer_size)) return {lzar_status::read_failed, 0, 0};
  uint8_t header[lzar_header_size];
  if (!read_header(in, header)) {
    result.status = in.failed ? lzar_status::read_failed : lzar_status::not_lzar;
    return result;
  }
  result.size = header[4] | header[5] << 8 | header[6] << 16 | uint32_t(header[7]) << 24;
  if (result.size == 0) return result;

  const bool to_memory = out.memory != nullptr || out.file == nullptr;
  stream file_out;
  if (!to_memory) {
    file_out.io = out.file;
    if (!file_out.open_buffer(buffer_size)) return {lzar_status::write_failed, result.size, 0};
    file_out.end = file_out.base + file_out.capacity;
  }
  // A smaller limit yields just the start of the data, while result.size still reports the full
  // size.
  const uint32_t size = to_memory && out.limit < result.size ? out.limit : result.size;
  // With neither memory nor file given, the caller learns the size from the header and nothing is
  // decoded.
  if (to_memory && !out.memory) return result;

  std::unique_ptr<decoder> d(new (std::nothrow) decoder);
  if (!d) return {lzar_status::read_failed, result.size, 0};
  d->in = &in;
  d->m.start();
  d->rb.preset();
  d->start();

  progress_marks marks(out.progress, out.steps, result.size);
  uint32_t count = 0;
  int r = ring_start;
  auto emit = [&](uint8_t c) {
    if (to_memory) out.memory[count] = c; else file_out.put(c);
    // Each byte enters the window before the next is copied, so a match may overlap its own
    // output: distance 1 repeats the last byte.
    d->rb.text[r] = c;
    r = (r + 1) & (ring_size - 1);
    ++count;
  };
  while (count < size) {
    int c = d->decode_char();
    if (c < 256) {
      emit(static_cast<uint8_t>(c));
    } else {
      const int length = c - 255 + threshold;
      const int from = (r - d->decode_position() - 1) & (ring_size - 1);
      for (int k = 0; k < length && count < size; ++k)
        emit(d->rb.text[(from + k) & (ring_size - 1)]);
    }
    marks.reached(count);
    if (in.failed || in.phantom > phantom_limit || file_out.failed) break;
  }
  // Flushed before the status is chosen, so that a failure of this last write is reported too.
  if (!to_memory) file_out.flush();
  result.written = count;
  if (in.failed) result.status = lzar_status::read_failed;
  else if (file_out.failed) result.status = lzar_status::write_failed;
  else if (in.phantom > phantom_limit) result.status = lzar_status::corrupt;
  return result;
}

lzar_outcome lzar_encode_io(const lzar_file_io& in_io, uint32_t size, const lzar_file_io& out_io,
                            lzar_progress progress, uint32_t steps, uint32_t buffer_size) {
  lzar_outcome result;
  result.size = size;
  stream in, out;
  in.io = &in_io;
  in.remaining = size;
  out.io = &out_io;
  std::unique_ptr<encoder> e(new (std::nothrow) encoder);
  if (!e || !in.open_buffer(buffer_size) || !out.open_buffer(buffer_size))
    return {lzar_status::write_failed, size, 0};
  out.end = out.base + out.capacity;
  for (char c : {'L', 'Z', 'A', 'R'}) out.put(static_cast<uint8_t>(c));
  put_u32(out, size);
  if (size == 0) {
    out.flush();
    result.status = out.failed ? lzar_status::write_failed : lzar_status::ok;
    return result;
  }

  e->out = &out;
  e->init_tree();
  e->m.start();
  e->rb.preset();
  uint8_t* text = e->rb.text;
  int r = ring_start, s = 0, len = 0;
  for (int c; len < look_ahead && (c = in.get()) >= 0; ++len) text[r + len] = static_cast<uint8_t>(c);
  uint32_t read_count = static_cast<uint32_t>(len);
  // Strings starting in the preset spaces go in first, so early text can match them. r goes last
  // because its match is the one coded next.
  for (int i = 1; i <= look_ahead; ++i) e->insert_node(r - i);
  e->insert_node(r);
  progress_marks marks(progress, steps, size);
  while (len > 0) {
    // Near the end, bytes beyond len are stale and must not count towards a match.
    if (e->match_length > len) e->match_length = len;
    if (e->match_length <= threshold) {
      e->match_length = 1;
      e->encode_char(text[r]);
    } else {
      e->encode_char(255 - threshold + e->match_length);
      e->encode_position(e->match_position - 1);
    }
    // Kept aside because insert_node overwrites match_length while the window advances.
    const int coded = e->match_length;
    int i = 0;
    for (int c; i < coded && (c = in.get()) >= 0; ++i) {
      // s lies look_ahead bytes after r in the ring; its old string has to leave the tree before
      // its bytes are overwritten.
      e->delete_node(s);
      text[s] = static_cast<uint8_t>(c);
      if (s < look_ahead - 1) text[s + ring_size] = static_cast<uint8_t>(c);
      s = (s + 1) & (ring_size - 1);
      r = (r + 1) & (ring_size - 1);
      e->insert_node(r);
    }
    read_count += static_cast<uint32_t>(i);
    // The input has run out: the window moves on without new bytes, and len shrinks until it ends
    // the outer loop.
    for (; i < coded; ++i) {
      e->delete_node(s);
      s = (s + 1) & (ring_size - 1);
      r = (r + 1) & (ring_size - 1);
      if (--len) e->insert_node(r);
    }
    marks.reached(read_count);
    if (out.failed) break;
  }
  e->encode_end();
  out.flush();
  result.written = read_count;
  // Input shorter than size counts as a read failure, since the header already promised size
  // bytes.
  if (in.failed || read_count < size) result.status = lzar_status::read_failed;
  else if (out.failed) result.status = lzar_status::write_failed;
  return result;
}

}  // namespace common
