// The system's child controls that the programs create by class name:
// "BUTTON" (push buttons, the default push button, check boxes, radio
// buttons, group boxes) and "COMBOBOX" (the drop-down list). They take the
// mouse through the windows' hit testing and the keys through the focus;
// Tab and Shift+Tab move the focus over the WS_TABSTOP controls of a
// top-level window, Enter presses its default button, and WS_DISABLED
// controls are greyed and take no input. Their look is drawn over the
// top-level window's display through platform/host/widgets.h.
#pragma once

#include "platform/win32/user.h"

namespace win32 {

// Button styles (the low four bits choose the kind).
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;   // checked only by BM_SETCHECK
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;   // a click unchecks the others of its group
constexpr DWORD BS_TYPEMASK = 0x000F;

// Combo-box styles.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;

// WM_COMMAND from a button: wParam MAKEWPARAM(id, BN_CLICKED), lParam the
// button's handle, sent to its parent.
constexpr WORD BN_CLICKED = 0;

// Sizes of this stand-in's controls: a drop-down list's closed height (the
// height given at creation is that of the open list) and its lines.
constexpr int combo_field_height = 20;
constexpr int combo_item_height = 16;

}  // namespace win32
