/*
 * Swaps the world's fatal handler for one that throws, and restores the earlier one on
 * destruction.
 */
#include "tests/kit/fatal_trap.h"

namespace kit {
namespace {

void throw_text(const char* text) { throw fatal_error(text); }

}  // namespace

fatal_trap::fatal_trap() : before_(world::set_fatal_handler(throw_text)) {}
fatal_trap::~fatal_trap() { world::set_fatal_handler(before_); }

}  // namespace kit
