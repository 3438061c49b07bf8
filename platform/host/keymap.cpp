#include "platform/host/keymap.h"

#include <array>
#include <cctype>
#include <string>

namespace host {

namespace {

struct key {
  uint8_t vk;
  uint16_t set1;
};

// Virtual keys of a 102-key PC keyboard and their set-1 make codes. The grey
// navigation keys, the right-hand Ctrl and Alt, the keypad's Enter and divide
// and the Windows keys carry the 0xE0 prefix; the keypad digits are the
// unprefixed codes of the same keys. Pause sends E1 1D 45 and is given as
// 0xE11D (the receiver adds the 45).
constexpr key keys[] = {
    {0x08, 0x0E},   {0x09, 0x0F},   {0x0C, 0x4C},   {0x0D, 0x1C},   // back, tab, clear, return
    {0x10, 0x2A},   {0x11, 0x1D},   {0x12, 0x38},   {0x13, 0xE11D}, // shift, control, menu, pause
    {0x14, 0x3A},   {0x1B, 0x01},   {0x20, 0x39},                   // caps lock, escape, space
    {0x21, 0xE049}, {0x22, 0xE051}, {0x23, 0xE04F}, {0x24, 0xE047}, // prior, next, end, home
    {0x25, 0xE04B}, {0x26, 0xE048}, {0x27, 0xE04D}, {0x28, 0xE050}, // left, up, right, down
    {0x2C, 0xE037}, {0x2D, 0xE052}, {0x2E, 0xE053},                 // snapshot, insert, delete
    {'0', 0x0B},    {'1', 0x02},    {'2', 0x03},    {'3', 0x04},    {'4', 0x05},
    {'5', 0x06},    {'6', 0x07},    {'7', 0x08},    {'8', 0x09},    {'9', 0x0A},
    {'A', 0x1E},    {'B', 0x30},    {'C', 0x2E},    {'D', 0x20},    {'E', 0x12},
    {'F', 0x21},    {'G', 0x22},    {'H', 0x23},    {'I', 0x17},    {'J', 0x24},
    {'K', 0x25},    {'L', 0x26},    {'M', 0x32},    {'N', 0x31},    {'O', 0x18},
    {'P', 0x19},    {'Q', 0x10},    {'R', 0x13},    {'S', 0x1F},    {'T', 0x14},
    {'U', 0x16},    {'V', 0x2F},    {'W', 0x11},    {'X', 0x2D},    {'Y', 0x15},
    {'Z', 0x2C},
    {0x5B, 0xE05B}, {0x5C, 0xE05C}, {0x5D, 0xE05D},                 // left win, right win, apps
    {0x60, 0x52},   {0x61, 0x4F},   {0x62, 0x50},   {0x63, 0x51},   // numpad 0-3
    {0x64, 0x4B},   {0x65, 0x4C},   {0x66, 0x4D},   {0x67, 0x47},   // numpad 4-7
    {0x68, 0x48},   {0x69, 0x49},                                   // numpad 8-9
    {0x6A, 0x37},   {0x6B, 0x4E},   {0x6D, 0x4A},   {0x6E, 0x53},   // multiply, add, subtract, decimal
    {0x6F, 0xE035},                                                 // divide
    {0x70, 0x3B},   {0x71, 0x3C},   {0x72, 0x3D},   {0x73, 0x3E},   // F1-F4
    {0x74, 0x3F},   {0x75, 0x40},   {0x76, 0x41},   {0x77, 0x42},   // F5-F8
    {0x78, 0x43},   {0x79, 0x44},   {0x7A, 0x57},   {0x7B, 0x58},   // F9-F12
    {0x90, 0x45},   {0x91, 0x46},                                   // num lock, scroll lock
    {0xA0, 0x2A},   {0xA1, 0x36},   {0xA2, 0x1D},   {0xA3, 0xE01D}, // left/right shift, control
    {0xA4, 0x38},   {0xA5, 0xE038},                                 // left/right menu
    {0xBA, 0x27},   {0xBB, 0x0D},   {0xBC, 0x33},   {0xBD, 0x0C},   // ; = , -
    {0xBE, 0x34},   {0xBF, 0x35},   {0xC0, 0x29},   {0xDB, 0x1A},   // . / ` [
    {0xDC, 0x2B},   {0xDD, 0x1B},   {0xDE, 0x28},   {0xE2, 0x56},   // \ ] ' and the 102nd key
};

constexpr std::array<uint16_t, 256> build_table() {
  std::array<uint16_t, 256> t{};
  for (const key& k : keys) t[k.vk] = k.set1;
  return t;
}

constexpr std::array<uint16_t, 256> table = build_table();

struct key_name {
  const char* name;
  uint8_t vk;
};

// The named keys; letters and digits are their own names.
constexpr key_name names[] = {
    {"BACK", 0x08},      {"TAB", 0x09},       {"CLEAR", 0x0C},     {"RETURN", 0x0D},
    {"SHIFT", 0x10},     {"CONTROL", 0x11},   {"MENU", 0x12},      {"PAUSE", 0x13},
    {"CAPITAL", 0x14},   {"ESCAPE", 0x1B},    {"SPACE", 0x20},     {"PRIOR", 0x21},
    {"NEXT", 0x22},      {"END", 0x23},       {"HOME", 0x24},      {"LEFT", 0x25},
    {"UP", 0x26},        {"RIGHT", 0x27},     {"DOWN", 0x28},      {"SNAPSHOT", 0x2C},
    {"INSERT", 0x2D},    {"DELETE", 0x2E},    {"LWIN", 0x5B},      {"RWIN", 0x5C},
    {"APPS", 0x5D},      {"NUMPAD0", 0x60},   {"NUMPAD1", 0x61},   {"NUMPAD2", 0x62},
    {"NUMPAD3", 0x63},   {"NUMPAD4", 0x64},   {"NUMPAD5", 0x65},   {"NUMPAD6", 0x66},
    {"NUMPAD7", 0x67},   {"NUMPAD8", 0x68},   {"NUMPAD9", 0x69},   {"MULTIPLY", 0x6A},
    {"ADD", 0x6B},       {"SUBTRACT", 0x6D},  {"DECIMAL", 0x6E},   {"DIVIDE", 0x6F},
    {"F1", 0x70},        {"F2", 0x71},        {"F3", 0x72},        {"F4", 0x73},
    {"F5", 0x74},        {"F6", 0x75},        {"F7", 0x76},        {"F8", 0x77},
    {"F9", 0x78},        {"F10", 0x79},       {"F11", 0x7A},       {"F12", 0x7B},
    {"NUMLOCK", 0x90},   {"SCROLL", 0x91},    {"LSHIFT", 0xA0},    {"RSHIFT", 0xA1},
    {"LCONTROL", 0xA2},  {"RCONTROL", 0xA3},  {"LMENU", 0xA4},     {"RMENU", 0xA5},
    {"OEM_1", 0xBA},     {"OEM_PLUS", 0xBB},  {"OEM_COMMA", 0xBC}, {"OEM_MINUS", 0xBD},
    {"OEM_PERIOD", 0xBE}, {"OEM_2", 0xBF},    {"OEM_3", 0xC0},     {"OEM_4", 0xDB},
    {"OEM_5", 0xDC},     {"OEM_6", 0xDD},     {"OEM_7", 0xDE},     {"OEM_102", 0xE2},
};

// The unshifted punctuation of a US keyboard and its keys.
constexpr struct {
  char ch;
  uint8_t vk;
} punctuation[] = {
    {';', 0xBA}, {'=', 0xBB}, {',', 0xBC}, {'-', 0xBD}, {'.', 0xBE}, {'/', 0xBF},
    {'`', 0xC0}, {'[', 0xDB}, {'\\', 0xDC}, {']', 0xDD}, {'\'', 0xDE},
};

}  // namespace

uint16_t vk_to_set1(uint8_t vk) { return table[vk]; }

uint8_t vk_from_name(std::string_view name) {
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  std::string_view n = upper;
  if (n.starts_with("VK_")) n.remove_prefix(3);
  if (n.size() == 1 && (std::isupper(static_cast<unsigned char>(n[0])) || std::isdigit(static_cast<unsigned char>(n[0]))))
    return uint8_t(n[0]);
  for (const key_name& k : names)
    if (n == k.name) return k.vk;
  return 0;
}

typed_key key_for_char(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return {uint8_t(ch - 'a' + 'A'), false};
  if (ch >= 'A' && ch <= 'Z') return {uint8_t(ch), true};
  if ((ch >= '0' && ch <= '9') || ch == ' ') return {uint8_t(ch), false};
  for (const auto& p : punctuation)
    if (ch == char32_t(p.ch)) return {p.vk, false};
  return {};
}

}  // namespace host
