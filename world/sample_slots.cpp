/*
 * Builds the default sample list as one packed string and loads such lists through the policy
 * hooks. `loaded` is both the count and the next slot to fill, so the slots in use run from 0
 * without gaps and are freed from the highest down.
 */
#include "world/sample_slots.h"

#include "world/policy.h"
#include "world/samples.h"

#include <cstring>

namespace world {
namespace {

// The file names of the slots, in slot order (world::sample_slot).
const char* const names[sample_slot_count] = {
    "door",     "dugh",     "lift0",    "lift1",   "lift2",    "cink1",    "cink2",    "oing",
    "key",      "rails",    "bonus0",   "gate",    "manout",   "charm",    "movecell", "bbfall",
    "ugfall",   "beat",     "tear",     "die_trd", "fire",     "fall_dth", "lever1",   "hole",
    "sphere",   "sphere1",  "sphere2",  "die_fly", "die_sph",  "die_bld",  "teleport", "start",
    "flwrdie",  "ice_br",   "bridge",   "h_enter", "h_leave",  "mbox_get", "mbox_use", "ripple1",
    "ripple2",  "storm",    "gh_death", "baloon",
};

int loaded = 0;

}  // namespace

std::string game_sample_list() {
  std::string list;
  for (const char* name : names) {
    list += name;
    list += policy::sample_extension;
    // The NULs lie inside the string, so its length must come from size(); strlen would stop after
    // the first name.
    list += '\0';
  }
  list += "*";
  list += '\0';
  return list;
}

int load_samples(const char* list, size_t size) {
  free_samples();
  size_t at = 0;
  while (loaded < sample_slot_capacity && at < size) {
    const char* name = list + at;
    // The search covers just the bytes left, so a last name without a NUL ends the load before
    // strcmp could read past the buffer.
    const void* end = std::memchr(name, '\0', size - at);
    if (!end || std::strcmp(name, "*") == 0) break;
    policy::sample_slot_load(loaded++, name);
    at = static_cast<size_t>(static_cast<const char*>(end) - list) + 1;
  }
  return loaded;
}

void free_samples() {
  while (loaded > 0) policy::sample_slot_free(--loaded);
}

int samples_loaded() { return loaded; }

}  // namespace world
