#include "world/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace world {
namespace {

void print_and_abort(const char* text) {
  std::fprintf(stderr, "Program error: %s\n", text);
  std::abort();
}

fatal_handler current = print_and_abort;

}  // namespace

fatal_handler set_fatal_handler(fatal_handler handler) {
  fatal_handler before = current;
  current = handler ? handler : print_and_abort;
  return before;
}

void fatal(const char* text) {
  current(text);
  std::abort();
}

}  // namespace world
