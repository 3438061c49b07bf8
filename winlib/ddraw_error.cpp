/*
 * Joins the operation's name and the error's phrase into the shared fatal box's text.
 */
#include "winlib/ddraw_error.h"

std::string ddraw_fatal_text(const char* operation, win32::HRESULT code) {
  return winshared::ddraw_fatal_text(operation, winshared::ddraw_phrase(code));
}

void ddraw_fatal(const char* operation, win32::HRESULT code) {
  winshared::directx_fatal(ddraw_fatal_text(operation, code));
}
