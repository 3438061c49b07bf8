/*
 * Keeps a pointer to the one text scene in use, not a copy, so a bound scene must outlive its
 * binding.
 */
#include "world/text_scene.h"

#include "world/fatal.h"

namespace world {
namespace {

const text_scene* bound = nullptr;

}  // namespace

const text_scene* bind_text_scene(const text_scene* s) {
  const text_scene* before = bound;
  bound = s;
  return before;
}

const text_scene& bound_text_scene() {
  if (!bound) fatal("text scene used before it was bound");
  return *bound;
}

const text_scene* current_text_scene() { return bound; }

}  // namespace world
