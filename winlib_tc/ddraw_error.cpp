/*
 * Looks up the name of a DirectDraw error code and hands it with the operation to winshared's text
 * and fatal box.
 */
#include "winlib_tc/ddraw_error.h"

namespace winlib_tc {

std::string ddraw_fatal_text(const char* operation, win32::HRESULT code) {
  return winshared::ddraw_fatal_text(operation, winshared::ddraw_name(code));
}

void ddraw_fatal(const char* operation, win32::HRESULT code) {
  winshared::directx_fatal(ddraw_fatal_text(operation, code));
}

}  // namespace winlib_tc
