#include "platform/host/detail/backend.h"

namespace host::detail {

namespace {
bool start(std::string& error) {
  error = "the SDL back end is not built yet";
  return false;
}
}  // namespace

const backend_ops& sdl_ops() {
  static const backend_ops ops = [] {
    backend_ops o = headless_ops();
    o.start = start;
    return o;
  }();
  return ops;
}

}  // namespace host::detail
