// Little-endian fields of the stand-ins' own wire formats (the same-machine
// window transport, the DirectPlay session layer): a writer that appends to
// a byte vector and a reader that never reads outside what it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace win32::wire {

class writer {
 public:
  writer& u8(uint8_t v) {
    out_.push_back(v);
    return *this;
  }
  writer& u16(uint16_t v) { return le(v, 2); }
  writer& u32(uint32_t v) { return le(v, 4); }
  writer& u64(uint64_t v) { return le(v, 8); }
  writer& raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
    return *this;
  }
  // A text of at most 65535 bytes, after its 16-bit length.
  writer& text(std::string_view s) {
    u16(uint16_t(s.size()));
    return raw(s.data(), s.size());
  }
  void patch_u32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  size_t size() const { return out_.size(); }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  writer& le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> out_;
};

// A read past the end answers zeros and marks the reader failed.
class reader {
 public:
  reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t u8() { return uint8_t(le(1)); }
  uint16_t u16() { return uint16_t(le(2)); }
  uint32_t u32() { return uint32_t(le(4)); }
  uint64_t u64() { return le(8); }
  bool raw(void* out, size_t n) {
    if (!take(n)) return false;
    std::memcpy(out, data_ + pos_ - n, n);
    return true;
  }
  // A text of at most `max` bytes; longer fails.
  std::string text(size_t max) {
    const size_t n = u16();
    if (n > max || !take(n)) {
      failed_ = true;
      return {};
    }
    return std::string(reinterpret_cast<const char*>(data_ + pos_ - n), n);
  }
  std::vector<uint8_t> block(size_t n) {
    if (!take(n)) return {};
    return std::vector<uint8_t>(data_ + pos_ - n, data_ + pos_);
  }
  size_t remaining() const { return size_ - pos_; }
  bool failed() const { return failed_; }
  // Everything read, nothing failed.
  bool done() const { return !failed_ && pos_ == size_; }

 private:
  bool take(size_t n) {
    if (failed_ || n > size_ - pos_) {
      failed_ = true;
      return false;
    }
    pos_ += n;
    return true;
  }
  uint64_t le(int n) {
    if (!take(size_t(n))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(data_[pos_ - size_t(n) + size_t(i)]) << (8 * i);
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace win32::wire
