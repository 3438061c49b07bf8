/*
 * Draws shapes into an 8-bit pixel buffer and makes changed copies of it. Most shapes go pixel by
 * pixel through put, which drops what lies outside, while rect clips its bounds once and writes
 * directly. Reads outside give 0, the transparent value, so outlining and rotating need no edge
 * cases of their own.
 */
#include "tools/sample-data/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sample {

// A size below 1 becomes 1. The buffer is sized from the width and height members, so they must
// stay declared before pixels.
canvas::canvas(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)), pixels(static_cast<size_t>(width) * height, 0) {}

uint8_t canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * width + x];
}

void canvas::put(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] = c;
}

void canvas::fill(uint8_t c) { std::fill(pixels.begin(), pixels.end(), c); }

void canvas::rect(int x, int y, int w, int h, uint8_t c) {
  for (int v = std::max(y, 0); v < std::min(y + h, height); ++v)
    for (int u = std::max(x, 0); u < std::min(x + w, width); ++u) pixels[static_cast<size_t>(v) * width + u] = c;
}

void canvas::frame(int x, int y, int w, int h, uint8_t c) {
  rect(x, y, w, 1, c);
  rect(x, y + h - 1, w, 1, c);
  rect(x, y, 1, h, c);
  rect(x + w - 1, y, 1, h, c);
}

void canvas::line(int x0, int y0, int x1, int y1, uint8_t c, int thickness) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // The brush is a square around the point. Thickness 3 covers -1 to 1; an even one leans right
  // and down, so 2 covers 0 to 1.
  const int lo = -(thickness - 1) / 2, hi = thickness / 2;
  while (true) {
    rect(x0 + lo, y0 + lo, hi - lo + 1, hi - lo + 1, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the same doubled error, taken before either step changes it, so one pass can
    // move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void canvas::disc(int cx, int cy, int r, uint8_t c) { ellipse(cx, cy, r, r, c); }

void canvas::ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  if (rx <= 0 || ry <= 0) {
    put(cx, cy, c);
    return;
  }
  const int64_t rx2 = int64_t(rx) * rx, ry2 = int64_t(ry) * ry;
  // The extra rx * ry rounds the shape out. With both radii 2 it admits squared distances up to 5,
  // so (2, 1) is drawn and the tips are not single pixels.
  for (int v = -ry; v <= ry; ++v)
    for (int u = -rx; u <= rx; ++u)
      if (int64_t(u) * u * ry2 + int64_t(v) * v * rx2 <= rx2 * ry2 + int64_t(rx) * ry) put(cx + u, cy + v, c);
}

void canvas::ring(int cx, int cy, int r, uint8_t c) {
  // Keeps pixels within half a pixel of the radius: for r = 2, squared distances from 2.25 to
  // 6.25.
  const double outer = (r + 0.5) * (r + 0.5), inner = (r - 0.5) * (r - 0.5);
  for (int v = -r; v <= r; ++v)
    for (int u = -r; u <= r; ++u) {
      const double d = u * u + v * v;
      if (d <= outer && d >= inner) put(cx + u, cy + v, c);
    }
}

void canvas::triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c) {
  const int minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
  const int miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = miny; y <= maxy; ++y)
    for (int x = minx; x <= maxx; ++x) {
      const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), d = edge(x2, y2, x0, y0, x, y);
      // Accepting all signs positive or all negative makes the corner order irrelevant, and zero
      // includes the edges.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) put(x, y, c);
    }
}

void canvas::blit(const canvas& other, int x, int y) {
  for (int v = 0; v < other.height; ++v)
    for (int u = 0; u < other.width; ++u)
      if (uint8_t p = other.at(u, v)) put(x + u, y + v, p);
}

void canvas::outline(uint8_t c) {
  // Neighbours are read from a copy; otherwise each new outline pixel would count as opaque and
  // the outline would spread.
  const canvas before = *this;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!before.at(x, y) && (before.at(x - 1, y) || before.at(x + 1, y) || before.at(x, y - 1) || before.at(x, y + 1)))
        put(x, y, c);
}

void canvas::recolour(uint8_t from, uint8_t to) {
  for (uint8_t& p : pixels)
    if (p && p == from) p = to;
}

void canvas::thin(int amount) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bayer[y & 3][x & 3] < amount) put(x, y, 0);
}

bool canvas::empty() const {
  return std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 0; });
}

canvas rotated(const canvas& c, double degrees, double cx, double cy) {
  canvas out(c.width, c.height);
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const double ca = std::cos(a), sa = std::sin(a);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // Works backwards from each target pixel's centre to its source, which leaves no holes. With
      // y growing downward, positive degrees turn clockwise.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double sx = ca * dx + sa * dy + cx, sy = -sa * dx + ca * dy + cy;
      // Floor is needed because a plain cast would turn -0.5 into 0 and smear the edge pixels
      // outward.
      out.put(x, y, c.at(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy))));
    }
  return out;
}

canvas mirrored(const canvas& c) {
  canvas out(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) out.put(c.width - 1 - x, y, c.at(x, y));
  return out;
}

}  // namespace sample
