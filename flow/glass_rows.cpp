/*
 * Makes each row the identity first, then copies the given tables over the rows from 1 on.
 */
#include "flow/glass_rows.h"

#include <algorithm>
#include <cstring>

namespace flow {

void fill_glass_rows(uint8_t* out, int rows, const uint8_t* tables, int count) {
  for (int k = 0; k < rows; ++k)
    for (int s = 0; s < glass_row; ++s) out[k * glass_row + s] = static_cast<uint8_t>(s);
  // Row 0 stays the identity, so 16 rows have room for only 15 tables, even when 32 are given.
  const int given = tables ? std::clamp(count, 0, rows - 1) : 0;
  for (int k = 1; k <= given; ++k) std::memcpy(out + k * glass_row, tables + (k - 1) * glass_row, glass_row);
}

std::vector<uint8_t> glass_rows(int rows, const uint8_t* tables, int count) {
  std::vector<uint8_t> out(size_t(std::max(rows, 0)) * glass_row);
  fill_glass_rows(out.data(), rows, tables, count);
  return out;
}

}  // namespace flow
