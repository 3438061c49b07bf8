// The viewer's string table, as LoadString and the viewer's cache give it.
#include "platform/win32/resources.h"
#include "pwlister/resource.h"
#include "pwlister/viewer_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const auto instance = reinterpret_cast<win32::HINSTANCE>(0x00400000);

// The index is the string's id: mode headings from 0, zone names from 5, the title at 12.
const char* const expected[pwlister::viewer_text_count] = {
    "Mod: jeden hrac:",
    "Mod: dva hraci - tymova hra",
    "Mod: dva hraci - soupereni:",
    "Mod: Sitova hra - tym:",
    "Mod: Sitova hra - soupereni:",
    "Na hrade",
    "V lese",
    "Podzemi",
    "Vesnice",
    "Posledni boj",
    "Jsi si jist, ze chces zmazat hesla?\nVsechny hesla budou ztraceny!",
    "Zmazat hesla",
    "Drevanor - hesla",
    "Zona",
    "  Level      Heslo",
    "<zadne hesla neziskany>",
};

TEST(ViewerTexts, TheStringTableGivesTheSixteenTextsAndNothingElse) {
  pwlister::register_viewer_resources(instance);
  for (unsigned id = 0; id < pwlister::viewer_text_count; ++id) {
    char buffer[1024];
    // LoadString returns the length without the terminator, which is what size() gives.
    EXPECT_EQ(win32::LoadString(instance, id, buffer, sizeof buffer), int(std::string(expected[id]).size())) << id;
    EXPECT_STREQ(buffer, expected[id]) << id;
  }
  // The ids run from 0 to 15, so 16 is the first one without a text.
  for (unsigned id : {16u, 100u, 0xFFFFu}) {
    // Filled beforehand, so the empty string below proves that the call wrote a terminator even
    // though it found nothing.
    char buffer[16] = "left over";
    EXPECT_EQ(win32::LoadString(instance, id, buffer, sizeof buffer), 0) << id;
    EXPECT_STREQ(buffer, "") << id;
  }
}

TEST(ViewerTexts, TheCacheGivesTheTableOfTheModuleLoadedLast) {
  pwlister::register_viewer_resources(instance);
  pwlister::load_viewer_texts(instance);
  EXPECT_EQ(pwlister::viewer_text(pwlister::ids_title), "Drevanor - hesla");
  EXPECT_EQ(pwlister::viewer_text(pwlister::ids_zone_name + 4), "Posledni boj");
  // The zone names start at 5, so this asks for id 255, which must give an empty text and not read
  // past the sixteen.
  EXPECT_EQ(pwlister::viewer_text(pwlister::ids_zone_name + 250), "") << "beyond the table: empty";
  const auto other = reinterpret_cast<win32::HINSTANCE>(0x00500000);
  // This table has the title's id and no other, so any other text still found after loading it
  // would be left from the first module.
  const win32::string_resource one[] = {{12, "other title"}};
  win32::register_string_table(other, one);
  pwlister::load_viewer_texts(other);
  EXPECT_EQ(pwlister::viewer_text(pwlister::ids_title), "other title") << "what was kept is forgotten";
  EXPECT_EQ(pwlister::viewer_text(pwlister::ids_mode_heading), "");
}

}  // namespace
