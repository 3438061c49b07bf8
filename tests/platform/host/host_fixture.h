// Every headless test starts from a fresh virtual machine.
#pragma once

#include "platform/host/headless.h"
#include "platform/host/host.h"

#include <gtest/gtest.h>

class headless_host : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init()) << host::last_error();
    ASSERT_EQ(host::current_backend(), host::backend::headless);
    host::headless::reset();
  }
  void TearDown() override { host::headless::reset(); }
};
