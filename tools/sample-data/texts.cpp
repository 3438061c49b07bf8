/*
 * Holds the wording of the sample set and turns it into the bytes of its text and setup files. The
 * two text lists and the password list are built on the first call and then shared by reference
 * for the rest of the run. A text is known only by its position, so the order of a list is part of
 * the file format. The file functions add no wording of their own, apart from the info text: they
 * pass a list, or a part of it, to the fixtures writers, and the setup file takes its scores from
 * the built-in fame table.
 */
#include "tools/sample-data/texts.h"

#include "common/fame_table.h"
#include "fixtures/lang_writer.h"
#include "fixtures/lzar_writer.h"
#include "fixtures/setup_cfg_writer.h"

#include <cstdint>
#include <set>

namespace sample {

// The number behind each entry is its index and the number it has in the language file. Unused
// entries stay as empty strings so that the later ones keep their numbers, and equal texts such as
// 13 and 25 stay separate entries for the same reason. Texts with %s or %u are formats: a new
// wording has to keep the same conversions in the same order. New texts belong at the end, as one
// put in before entry 100 would also shift the cut made in dos_language_file().
const std::vector<std::string>& game_texts() {
  static const std::vector<std::string> texts = {
      "Everybody is lost now.\nThe captives wait for another hero.",   // 0 game-over scene
      "Password",                                                       // 1
      "Paused: Q quits the game, R restarts the level,\nEsc goes on",   // 2 pause menu
      "Bad luck,",                                                      // 3 a name follows
      "Game paused",                                                    // 4
      "and",                                                            // 5
      "Time is up!",                                                    // 6
      "Well done, the level is won!",                                   // 7
      "Thank you for playing Korvessa.\n",                              // 8 DOS exit line
      "Score",                                                          // 9 panel caption
      "Game over",                                                      // 10
      "Network game",                                                   // 11
      "Leave Korvessa?",                                                // 12
      "One player",                                                     // 13
      "Leave",                                                          // 14
      "Stay",                                                           // 15
      "Type your name and press Enter",                                 // 16
      "Start",                                                          // 17
      "Back",                                                           // 18
      "Two players",                                                    // 19
      "Team game",                                                      // 20
      "Rivalry game",                                                   // 21
      "Player one:",                                                    // 22
      "Player two:",                                                    // 23
      "New game",                                                       // 24
      "One player",                                                     // 25
      "Two players",                                                    // 26
      "Wrong password",                                                 // 27
      "Back",                                                           // 28
      "Enter a password",                                               // 29
      "Volume",                                                         // 30 menu item and page title
      "Music",                                                          // 31
      "Effects",                                                        // 32
      "Controls",                                                       // 33
      "Player one",                                                     // 34
      "Player two",                                                     // 35
      "Best teams",                                                     // 36
      "Best players",                                                   // 37
      "Best rivals",                                                    // 38
      "New game",                                                       // 39
      "Hall of fame",                                                   // 40
      "Credits",                                                        // 41
      "Congratulations",                                                // 42
      "You are in the hall of fame, %s!",                               // 43 the place as a word
      "The Castle",                                                     // 44
      "The Forest",                                                     // 45
      "The Caves",                                                      // 46
      "The Village",                                                    // 47
      "The Last Battle",                                                // 48
      "Korvessa is free",                                               // 49
      "Thank you for playing!",                                         // 50
      "Network password",                                               // 51
      "Both players must type",                                         // 52
      "the same password",                                              // 53
      "on their own machine",                                           // 54
      "",                                                               // 55 unused
      "One player game",                                                // 56
      "Team game",                                                      // 57
      "Rivalry game",                                                   // 58
      "first",                                                          // 59
      "second",                                                         // 60
      "third",                                                          // 61
      "fourth",                                                         // 62
      "fifth",                                                          // 63
      "Your names will be remembered.",                                 // 64
      "Idea and design",                                                // 65
      "Program",                                                        // 66
      "Pictures and sound",                                             // 67
      "Levels",                                                         // 68
      "Joining a network game",                                         // 69
      "The other machine starts the game;",                             // 70
      "wait for it here",                                               // 71
      "Through the gate",                                               // 72 map: first zone
      "Free the captives of the castle",                                // 73
      "Under the old trees",                                            // 74
      "Find the way through the forest",                                // 75
      "Deep below",                                                     // 76
      "Climb out of the caves",                                         // 77
      "Among the houses",                                               // 78
      "Search every house of the village",                              // 79
      "The tower of pipes",                                             // 80
      "Stop the machines of the last battle",                           // 81
      "Home again",                                                     // 82 the sixth map text
      "Every captive is free",                                          // 83
      "%s says:",                                                       // 84 from the other machine
      "Your message to %s:",                                            // 85 typed here
      "Waiting for the other player...",                                // 86
      "Connected",                                                      // 87
      "Korvessa needs %u KB of free memory.\n",                         // 88
      "The sound system cannot be started: run setup first.\n",         // 89
      "Cannot open the game data in \"%s\".\n",                         // 90
      "The screen cannot show 800 x 600 in 256 colours.\n",             // 91
      "The hall of fame in setup.cfg is damaged.\n",                    // 92
      "Korvessa: the passwords you have earned\r\n\r\n",                // 93
      "One player game\r\n\r\n",                                        // 94
      "Team game\r\n\r\n",                                              // 95
      "Rivalry game\r\n\r\n",                                           // 96
      "%s\r\n",                                                         // 97 a zone's name
      "The network game is over.",                                      // 98
      "The connection to the other machine has failed.",                // 99
      "",                                                               // 100 unused
      "",                                                               // 101 unused
      "",                                                               // 102 unused
      "Mira Holloway",                                                  // 103
      "Tomas Renner",                                                   // 104
      "Ilse Varga",                                                     // 105
      "Petr Solan",                                                     // 106
      "Nadia Osk",                                                      // 107
      "Ok",                                                             // 108
      "There is no network link.",                                      // 109
  };
  return texts;
}

const std::vector<std::string>& setup_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t(100);
    // Every number gets a readable filler first, so those not set below (29 to 33, 37 to 39 and 48
    // to 99) still hold a text.
    for (size_t i = 0; i < t.size(); ++i) t[i] = "Korvessa setup";
    t[0] = "Cannot open the archive %s.\n";
    t[1] = "Cannot find %s: install the game first.\n";
    t[2] = "Cannot write %s.\n";
    t[3] = "The sound settings are saved.\n";
    t[4] = "The sound settings are not saved.\n";
    // A text with several lines is a list with one choice per line, so the order of the lines
    // matters as much as the wording.
    t[5] = "No sound\nSound Blaster\nSound Blaster 2.0\nSound Blaster Pro\nSound Blaster 16\nGravis UltraSound";
    t[6] = "Korvessa sound setup";
    t[7] = "Main menu";
    // Lists come in pairs from here on: line n of the next text explains line n of this one. The
    // same holds for 11 with 12, 13 with 14, and 35 with 36, so a line added to or taken from one
    // must be matched in the other.
    t[8] = "Sound settings\nSave and leave\nLeave without saving";
    t[9] = "Choose the sound card and the volumes\nKeep the settings and leave\nForget the changes and leave";
    t[10] = "Sound settings";
    t[11] = "Sound card\nEffect voices\nMusic volume\nEffects volume\nTest\nBack";
    t[12] = "Which card plays the sound\nHow many effects play at once\nHow loud the music plays\n"
            "How loud the effects play\nPlay a tune and a sound\nBack to the main menu";
    t[13] = "1 voice\n2 voices\n3 voices\n4 voices\n5 voices\n6 voices\n7 voices\n8 voices";
    t[14] = "One effect at a time\nTwo effects at once\nThree effects at once\nFour effects at once\n"
            "Five effects at once\nSix effects at once\nSeven effects at once\nEight effects at once";
    t[15] = "Now set";
    // Eight values fill this format, in the order card, port, IRQ, DMA, rate, voices, music,
    // effects. The port is printed in hexadecimal, so 544 shows as 220h.
    t[16] = "Card:    %s\nPort:    %Xh\nIRQ:     %u\nDMA:     %u\nRate:    %u Hz\nVoices:  %u\n"
            "Music:   %u\nEffects: %u";
    t[17] = "Choose";
    t[18] = "Choose";
    // Two port lists, each followed by the title that names its card: six ports in steps of 10h
    // for the UltraSound here, four in steps of 20h for the Sound Blaster in text 21.
    t[19] = "210h\n220h\n230h\n240h\n250h\n260h";
    t[20] = "The port of the Gravis UltraSound";
    t[21] = "220h\n240h\n260h\n280h";
    t[22] = "The port of the Sound Blaster";
    // The place of a line is not its value: the third line is IRQ 5. Whatever turns a choice into
    // a number needs the same order, and this goes for the DMA and rate lists too.
    t[23] = "IRQ 2\nIRQ 3\nIRQ 5\nIRQ 7\nIRQ 11\nIRQ 12\nIRQ 15";
    t[24] = "The interrupt of the card";
    t[25] = "DMA 1\nDMA 3\nDMA 5\nDMA 6\nDMA 7";
    t[26] = "The DMA channel of the card";
    t[27] = "12000 Hz\n14000 Hz\n16000 Hz\n18000 Hz\n22000 Hz";
    t[28] = "Higher rates sound better and cost more time";
    t[34] = "Save the changes?";
    t[35] = "Yes, save\nNo";
    t[36] = "Keep the new settings\nForget them";
    t[40] = "The card's settings were found";
    t[41] = "Use them\nEnter them by hand";
    t[42] = "Playing a tune...";
    t[43] = "A sound in the middle";
    t[44] = "A sound on the left";
    t[45] = "A sound on the right";
    t[46] = "Press a key to end the test";
    t[47] = "The sound card does not answer.\nCheck its settings.";
    return t;
  }();
  return texts;
}

fixtures::bytes windows_language_file() { return fixtures::lang_file(game_texts()); }

// Takes texts 0 to 99 only, under the same numbers as in the Windows file, which has all 110. The
// list must never get shorter than 100 entries, or the copied range would run past its end.
fixtures::bytes dos_language_file() {
  const std::vector<std::string>& all = game_texts();
  return fixtures::lang_file(std::vector<std::string>(all.begin(), all.begin() + 100));
}

fixtures::bytes setup_language_file() { return fixtures::lang_file(setup_texts()); }

// The lines end in CR LF and the text goes out unpacked. Going through std::string leaves out the
// zero that closes the literal.
fixtures::bytes info_file() {
  const std::string text =
      "Korvessa - the sample data set\r\n"
      "\r\n"
      "These levels, pictures, tunes and sounds were made by the program that\r\n"
      "builds the game, so that every program of Korvessa can start and a\r\n"
      "player can try each of the five zones. The pictures are placeholders.\r\n"
      "\r\n"
      "Keys: player one walks and climbs with the arrow keys and acts with Ctrl,\r\n"
      "player two with W, A, S, D and Alt. Esc opens the pause menu.\r\n";
  return fixtures::bytes(text.begin(), text.end());
}

// The words look random but come from a fixed seed, so every run gives the same list in the same
// order. Changing the seed, the letters, or the number or order of the draws changes the words
// from that point on.
const std::vector<std::string>& passwords() {
  static const std::vector<std::string> list = [] {
    // The same 16 letters in capitals and in small letters, without J, Q, W, X and Y. The draws
    // below use 16 and 5 as plain numbers, so a change in the length of a string must be made
    // there as well.
    static constexpr const char* starts = "BCDFGHKLMNPRSTVZ";
    static constexpr const char* consonants = "bcdfghklmnprstvz";
    static constexpr const char* vowels = "aeiou";
    std::vector<std::string> out;
    std::set<std::string> seen;
    uint32_t state = 20250601u;
    auto next = [&state](uint32_t n) {
      state = state * 1103515245u + 12345u;
      // The upper half of the state is used because the low bits of such a generator repeat after
      // a short time. It is at most 65535, so the remainder is even for 16 and very nearly so for
      // 3, 5 and 10.
      return (state >> 16) % n;
    };
    // Counts accepted words, not attempts, so a repeated word costs another round and not a place
    // in the list.
    while (out.size() < static_cast<size_t>(password_count)) {
      std::string word(1, starts[next(16)]);
      const uint32_t syllables = 2 + next(3);   // 5 to 8 characters
      word += vowels[next(5)];
      // The capital and its vowel are the first syllable, so the loop starts at 1. Two, three or
      // four syllables make 4, 6 or 8 letters; the size test would hold the limit of 8 if the
      // range of syllables grew.
      for (uint32_t s = 1; s < syllables && word.size() + 2 <= 8; ++s) {
        word += consonants[next(16)];
        word += vowels[next(5)];
      }
      // About one word in three gets a digit, unless it already has 8 characters, so 4 letters
      // become 5 characters and 6 become 7. The draw stands before the size test and is therefore
      // made for every word; swapping the two would change all words after the first one of full
      // length.
      if (next(3) == 0 && word.size() < 8) word += static_cast<char>('0' + next(10));
      // insert() reports true only for a word not seen before, which keeps the list free of
      // duplicates while the vector keeps the order of drawing.
      if (seen.insert(word).second) out.push_back(word);
    }
    return out;
  }();
  return list;
}

// Each word is followed by CR LF, the last one too, so two words of four letters make 12 bytes
// before packing. The whole text is packed as one block.
fixtures::bytes password_file() {
  std::string text;
  for (const std::string& p : passwords()) text += p + "\r\n";
  return fixtures::lzar_pack(fixtures::bytes(text.begin(), text.end()));
}

fixtures::bytes setup_file() {
  fixtures::byte_writer fame;
  // The records follow each other mode by mode, without a count or a mark between the modes, so a
  // reader has to know how many entries a mode has. Each is the name at the full width of its
  // field and then the score as 32 bits, so all have one length however short the name. Naming the
  // member directly in the loop is enough even for a table returned by value, as the reference
  // bound to it keeps the whole table alive.
  for (const auto& mode : common::builtin_fame_table().entries)
    for (const common::fame_entry& e : mode) fame.fixed(e.name, sizeof e.name).i32(e.score);
  fixtures::setup_cfg cfg;
  // Only the fame block is filled in; the other settings keep the values setup_cfg starts with.
  cfg.fame = fame.take();
  return fixtures::setup_cfg_file(cfg);
}

}  // namespace sample
