// Every test runs its guest on a fresh headless machine: the guest is a
// function that runs on the guest thread as a DOS program's main.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos/interrupts.h"
#include "platform/dos/machine.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"

namespace dos_test {

// A machine with no sound cards and the text screen only in memory, so
// that what a test does not look at costs nothing.
inline dos::machine_config quiet_machine() {
  dos::machine_config c;
  c.board.sound_blaster.reset();
  c.board.ultrasound.reset();
  c.view = dos::machine_config::text_view::none;
  return c;
}

inline std::function<int()>& guest_body() {
  static std::function<int()> body;
  return body;
}

inline int guest_trampoline(int, char**) { return guest_body()(); }

// Runs `guest` as the program's main; the result is the run's exit code.
inline int run_guest(const dos::machine_config& config, std::function<int()> guest) {
  guest_body() = std::move(guest);
  char name[] = "/tmp/guest";
  char* argv[] = {name, nullptr};
  const int code = dos::run_program(guest_trampoline, 1, argv, config);
  guest_body() = nullptr;
  return code;
}

class machine_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init()) << host::last_error();
    ASSERT_EQ(host::current_backend(), host::backend::headless);
    host::headless::reset();
    config = quiet_machine();
  }
  void TearDown() override { host::headless::reset(); }

  int run(std::function<int()> guest) { return run_guest(config, std::move(guest)); }
  // The run's exit code and what it said on standard error.
  std::pair<int, std::string> run_and_tell(std::function<int()> guest) {
    testing::internal::CaptureStderr();
    const int code = run(std::move(guest));
    return {code, testing::internal::GetCapturedStderr()};
  }

  dos::machine_config config;
};

}  // namespace dos_test
