// The system's child controls that the programs create by class name:
// "BUTTON" (push buttons, the default push button, check boxes, radio
// buttons, group boxes), "COMBOBOX" (the drop-down list) and "LISTBOX" (a
// list of lines in the order added, with a vertical scroll bar). They take the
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

// List boxes: lines in the order added (LBS_SORT is not kept); WS_BORDER
// frames them and WS_VSCROLL gives a scroll bar when there are more lines
// than it shows. A click chooses a line; Up, Down, Page Up, Page Down, Home
// and End move the choice, scrolling to keep it in view; the scroll bar's
// arrows scroll a line, its track a page, its thumb follows the mouse, and
// the wheel scrolls three lines a notch.
constexpr UINT LB_ADDSTRING = 0x0180;     // lParam the text; answers its index
constexpr UINT LB_RESETCONTENT = 0x0184;  // no lines, none chosen, scrolled to the top
constexpr UINT LB_GETCURSEL = 0x0188;     // the chosen line, LB_ERR for none
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;   // the first line shown
constexpr LRESULT LB_ERR = -1;

// WM_COMMAND from a button: wParam MAKEWPARAM(id, BN_CLICKED), lParam the
// button's handle, sent to its parent.
constexpr WORD BN_CLICKED = 0;

// Sizes of this stand-in's controls: a drop-down list's closed height (the
// height given at creation is that of the open list) and its lines.
constexpr int combo_field_height = 20;
constexpr int combo_item_height = 16;
// A list box's lines and its scroll bar (the bar's arrows are squares).
constexpr int list_item_height = 16;
constexpr int scroll_bar_width = 16;
constexpr int scroll_thumb_min = 8;
constexpr int list_wheel_lines = 3;

}  // namespace win32
