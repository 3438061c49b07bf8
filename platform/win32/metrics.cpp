// System metrics and the cursor's display counter.
#include "platform/win32/user.h"

#include <atomic>

namespace win32 {
namespace {

// Zero counts as shown, so the first hide takes it to -1 and the pointer goes.
std::atomic<int> cursor_count{0};

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return host::desktop_size().width;
    case SM_CYSCREEN: return host::desktop_size().height;
    case SM_CYCAPTION: return frame_caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return frame_border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return frame_dialog;
    default: return 0;
  }
}

int ShowCursor(BOOL show) {
  // Calls nest: after two hides the count is -2, and one show gives -1, still hidden.
  int count = show ? ++cursor_count : --cursor_count;
  host::cursor_show(count >= 0);
  return count;
}

}  // namespace win32
