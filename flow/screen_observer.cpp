/*
 * Keeps one observer for the whole program and hands it each pass's ticks; with none bound a pass
 * does nothing here.
 */
#include "flow/screen_observer.h"

namespace flow {
namespace {

screen_observer bound = nullptr;

}  // namespace

screen_observer bind_screen_observer(screen_observer observer) {
  const screen_observer before = bound;
  bound = observer;
  return before;
}

void observe_screen_pass(int ticks) {
  if (bound) bound(ticks);
}

}  // namespace flow
