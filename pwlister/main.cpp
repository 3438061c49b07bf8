// The password viewer: the host started, then the viewer's own entry, which
// finds its archive beside the program.
#include "platform/host/host.h"
#include "platform/win32/user.h"
#include "pwlister/resource.h"
#include "pwlister/viewer.h"
#include "winlib/app_frame.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (!host::init()) {
    std::fprintf(stderr, "cannot start the host: %s\n", host::last_error().c_str());
    return 1;
  }
  pwlister::register_viewer_resources(winlib::program_instance);
  const std::string cmdline = winlib::join_arguments(argc, argv);
  return pwlister::viewer_main(winlib::program_instance, nullptr, cmdline.c_str(), win32::SW_SHOWNORMAL);
}
