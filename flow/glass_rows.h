// Glass tables for translucent drawing (spriteput_glass): row p of 256
// bytes says what a sprite pixel of value p turns each screen pixel into.
// Built from a screen's remap tables so that pixel p darkens or tints
// through table p - 1; rows the tables do not reach leave the screen as it
// is, so no pixel value reads outside the tables a file gave.
#pragma once

#include <cstdint>
#include <vector>

namespace flow {

constexpr int glass_row = 256;
// A glass table of every pixel value.
constexpr int glass_rows_full = 256;

// `rows` rows: row 0 and rows past `count` the identity, row k (1..count,
// and below `rows`) tables[k - 1]. Null tables give the identity only.
void fill_glass_rows(uint8_t* out, int rows, const uint8_t* tables, int count);
std::vector<uint8_t> glass_rows(int rows, const uint8_t* tables, int count);

}  // namespace flow
