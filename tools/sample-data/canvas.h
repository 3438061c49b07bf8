// An 8-bit picture being drawn: palette indexes (or table numbers in index
// art), 0 transparent. Everything is clipped to the canvas.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

struct canvas {
  int width = 1, height = 1;
  std::vector<uint8_t> pixels;

  canvas(int w, int h);

  uint8_t at(int x, int y) const;
  void put(int x, int y, uint8_t c);
  void fill(uint8_t c);
  void rect(int x, int y, int w, int h, uint8_t c);
  void frame(int x, int y, int w, int h, uint8_t c);
  void line(int x0, int y0, int x1, int y1, uint8_t c, int thickness = 1);
  void disc(int cx, int cy, int r, uint8_t c);
  void ellipse(int cx, int cy, int rx, int ry, uint8_t c);
  void ring(int cx, int cy, int r, uint8_t c);
  // A filled triangle.
  void triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c);
  // Draws `other`'s opaque pixels with its top-left corner at (x, y).
  void blit(const canvas& other, int x, int y);
  // Every transparent pixel that touches an opaque one (4 neighbours)
  // becomes c.
  void outline(uint8_t c);
  // Every opaque pixel whose value is `from` becomes `to`.
  void recolour(uint8_t from, uint8_t to);
  // Removes opaque pixels in an ordered dither: `amount` 0 keeps all, 16 none.
  void thin(int amount);
  bool empty() const;
};

// The canvas turned by `degrees` about (cx, cy), nearest pixel, same size.
canvas rotated(const canvas& c, double degrees, double cx, double cy);
// The canvas mirrored left to right.
canvas mirrored(const canvas& c);

}  // namespace sample
