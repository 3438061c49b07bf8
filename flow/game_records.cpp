/*
 * Builds the start-up records from the build's policy values and the built-in tables, and
 * initialises the global with them.
 */
#include "flow/game_records.h"

#include "flow/policy.h"

namespace flow {

game_records start_records() {
  game_records r;
  r.settings = start_settings();
  r.passwords = common::builtin_password_table(policy::password_edition);
  r.fame = common::builtin_fame_table();
  return r;
}

game_records records = start_records();

}  // namespace flow
