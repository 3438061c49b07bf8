// Turns the world's fatal errors into exceptions for as long as it lives, so a
// test can check the text: EXPECT_WORLD_FATAL(alloc_man(), "unable to allocate man").
#pragma once

#include "world/fatal.h"

#include <stdexcept>
#include <string>

namespace kit {

struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class fatal_trap {
 public:
  fatal_trap();
  ~fatal_trap();
  fatal_trap(const fatal_trap&) = delete;
  fatal_trap& operator=(const fatal_trap&) = delete;

 private:
  world::fatal_handler before_;
};

// The text of the fatal error that `f` raised, or "" when it returned.
template <class F>
std::string fatal_text(F&& f) {
  fatal_trap trap;
  try {
    f();
  } catch (const fatal_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace kit

#define EXPECT_WORLD_FATAL(statement, text) \
  EXPECT_EQ(::kit::fatal_text([&] { statement; }), std::string(text))
