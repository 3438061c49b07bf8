/*
 * Paints a digit as scaled blocks from a bit table, straight onto the caller's canvas.
 */
#include "tools/sample-data/digits.h"

namespace sample {

void draw_digit(canvas& c, int d, int x, int y, int scale, uint8_t colour) {
  // Rows of three bits, most significant on the left.
  static constexpr uint8_t patterns[10][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
  };
  // Bit 2 is the left column: digit 1's second row, 6 (binary 110), fills columns 0 and 1.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col)
      if ((patterns[d % 10][row] >> (2 - col)) & 1) c.rect(x + col * scale, y + row * scale, scale, scale, colour);
}

}  // namespace sample
