/*
 * Assembles the sample files in memory and writes them to a folder. Small builders each fill a
 * list of named members, which becomes one archive; the plain files go straight into the file
 * list. The zones' content is made once and copied into the two game archives. The removal list is
 * derived from the files gathered so far, so it has to come after them and before the two entries
 * that carry it. Writing starts when the whole set exists, so a generator that throws leaves the
 * old files untouched.
 */
#include "tools/sample-data/sample_set.h"

#include "fixtures/arc_writer.h"
#include "tools/sample-data/fonts.h"
#include "tools/sample-data/levels.h"
#include "tools/sample-data/remaps.h"
#include "tools/sample-data/screens.h"
#include "tools/sample-data/sounds.h"
#include "tools/sample-data/texts.h"
#include "tools/sample-data/tunes.h"
#include "tools/sample-data/zone_sets.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace sample {
namespace {

// Zone numbers in names start at 1: index 0 with "light%2.2u.xrf" gives "light01.xrf". The buffer
// holds 15 characters and the terminator, and snprintf cuts off anything longer.
std::string zone_name(const char* pattern, int zone_index) {
  char name[16];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(zone_index + 1));
  return name;
}

// The tunes whose DOS songs (".mus") wait for their writer, and the archives
// that hold them.
struct song_place {
  const char* tune;
  std::vector<const char*> archives;
};

const std::vector<song_place>& songs() {
  static const std::vector<song_place> places = {
      {"game01", {"vmdemo.dta", "vmdata.dta"}}, {"game02", {"vmdemo.dta", "vmdata.dta"}},
      {"game03", {"vmdemo.dta", "vmdata.dta"}}, {"game04", {"vmdemo.dta", "vmdata.dta"}},
      {"game05", {"vmdemo.dta", "vmdata.dta"}}, {"password", {"vmdemo.dta", "vmdata.dta"}},
      {"gameover", {"vmdemo.dta", "vmdata.dta"}}, {"intro", {"vmintro.dta"}},
      {"map", {"vmmap.dta"}}, {"the_end", {"vmmap.dta"}}, {"testmus", {"vmsetup.dta"}},
  };
  return places;
}

using members = std::vector<fixtures::arc_member>;

// The data comes by value: a fresh result is moved through, while a shared part or a wave that is
// used twice is copied at the call and stays usable.
void add(members& m, const std::string& name, fixtures::bytes data) { m.emplace_back(name, std::move(data)); }

// The fonts and sets that more than one archive holds, made once.
struct shared_parts {
  // Each construction draws all four, so sample_files makes one object and hands it to both
  // builders that need it.
  fixtures::bytes captions = font_file(font_kind::captions);
  fixtures::bytes caption_glow = font_file(font_kind::caption_glow);
  fixtures::bytes titles = font_file(font_kind::titles);
  fixtures::bytes help = help_file();
};

// What "vmdemo.dta" and "vmdata.dta" both hold: the zones' resources, the
// levels, the samples and the scenes' music.
members zone_content(const shared_parts& parts) {
  members m;
  add(m, "password.ini", password_file());
  add(m, "table.spr", table_file());
  add(m, "men.spr", men_file());
  add(m, "items.spr", items_file());
  add(m, "items.shd", items_shadow_file());
  add(m, "help.spr", parts.help);
  add(m, "f7s.spr", parts.captions);
  add(m, "f7s.shd", parts.caption_glow);
  add(m, "g_font.spr", parts.titles);
  for (int z = 0; z < zone_count; ++z) {
    // The three remap files must come from the palette that is stored beside them, since their
    // bytes are indices into it.
    const palette p = zone_palette(z);
    add(m, zone_name("pal%2.2u.pcx", z), zone_palette_picture(z));
    add(m, zone_name("pal%2.2u.xrf", z), shade_tables(p));
    add(m, zone_name("light%2.2u.xrf", z), light_tables(p));
    add(m, zone_name("fog%2.2u.xrf", z), fog_tables(p, zone_glow(z)));
    add(m, zone_name("cells%2.2u.spr", z), cells_file(z));
    add(m, zone_name("bgnd%2.2u.spr", z), backdrop_file(z));
    add(m, zone_name("game%2.2u.mod", z), tune_module(zone_name("game%2.2u", z)));
  }
  add(m, "pipecols.pcx", pipe_colours_picture());
  add(m, "password.mod", tune_module("password"));
  add(m, "gameover.mod", tune_module("gameover"));
  for (size_t slot = 0; slot < level_sample_names().size(); ++slot) {
    // One wave goes in under both extensions, so it is made once per slot.
    const fixtures::bytes wave = level_sample(static_cast<int>(slot));
    add(m, level_sample_names()[slot] + ".waw", wave);
    add(m, level_sample_names()[slot] + ".wav", wave);
  }
  for (named_file& f : level_files()) add(m, f.name, std::move(f.bytes));
  add(m, "logofont.spr", font_file(font_kind::logo));
  return m;
}

// Takes the members by value, so the additions go to a copy and the caller's list can serve the
// other game's archive too.
members windows_game(members m) {
  add(m, "vmlaunch.pic", launcher_picture());
  add(m, "vmlaunch.spr", launcher_sprites());
  add(m, "f7s1.spr", font_file(font_kind::launcher));
  return m;
}

members dos_game(members m) {
  add(m, "kklogo.pcx", logo_picture());
  return m;
}

members intro_archive() {
  members m;
  add(m, "intro.pic", intro_picture());
  add(m, "intro.mod", tune_module("intro"));
  add(m, "i_tick.wav", intro_sample(0));
  add(m, "i_end.wav", intro_sample(1));
  add(m, "i_press.wav", intro_sample(2));
  add(m, "i_pal.xrf", intro_shade_tables());
  add(m, "i_light.xrf", intro_light_tables());
  add(m, "i_fog.xrf", intro_fog_tables());
  add(m, "i_font.spr", font_file(font_kind::notice));
  add(m, "i_font.shd", font_file(font_kind::notice_shadow));
  add(m, "i_font1.spr", font_file(font_kind::menu));
  add(m, "intro.spr", intro_sprites());
  add(m, "i_help.spr", intro_help_sprites());
  return m;
}

members map_archive(const shared_parts& parts) {
  members m;
  add(m, "map.pic", map_picture());
  add(m, "end.pic", end_picture());
  add(m, "map.mod", tune_module("map"));
  add(m, "the_end.mod", tune_module("the_end"));
  add(m, "f7s.spr", parts.captions);
  add(m, "f7s.shd", parts.caption_glow);
  add(m, "g_font.spr", parts.titles);
  add(m, "g_font.shd", font_file(font_kind::title_shadow));
  add(m, "map.spr", map_sprites());
  add(m, "m_help.spr", map_help_sprites());
  add(m, "help.spr", parts.help);
  add(m, "map.xrf", map_shade_tables());
  add(m, "map_fog.xrf", map_fog_tables());
  return m;
}

members setup_archive() {
  members m;
  add(m, "testsam.wav", test_sample());
  return m;
}

// The programs of the install and the caches they write beside their
// archives: with the data files they are everything the removal deletes.
fixtures::bytes removal_list(const file_list& data_files) {
  std::string text;
  for (const named_file& f : data_files) text += f.name + "\r\n";
  // These two are the files that sample_files appends after this call, so data_files does not hold
  // them yet. Made any later, the list would name them twice.
  text += "unplacer.lst\r\ndata.dta\r\n";
  for (const char* cache : {"vmdemo.cnt", "vmdata.cnt", "vmintro.cnt", "vmmap.cnt", "vmsetup.cnt", "data.cnt"})
    text += std::string(cache) + "\r\n";
  for (const char* program : {"korva_w", "korva", "demoshell", "setup", "unplacer", "pwlister"})
    text += std::string(program) + "\r\n";
  return fixtures::bytes(text.begin(), text.end());
}

}  // namespace

file_list sample_files() {
  const shared_parts parts;
  file_list files;
  files.push_back({"lang_w.lzt", windows_language_file()});
  files.push_back({"lang.lzt", dos_language_file()});
  files.push_back({"stp_lang.lzt", setup_language_file()});
  files.push_back({"korva.nfo", info_file()});
  files.push_back({"font.spr", font_file(font_kind::shell)});
  files.push_back({"setup.cfg", setup_file()});
  const members zones = zone_content(parts);
  files.push_back({"vmdemo.dta", fixtures::arc_build(windows_game(zones))});
  files.push_back({"vmdata.dta", fixtures::arc_build(dos_game(zones))});
  files.push_back({"vmintro.dta", fixtures::arc_build(intro_archive())});
  files.push_back({"vmmap.dta", fixtures::arc_build(map_archive(parts))});
  files.push_back({"vmsetup.dta", fixtures::arc_build(setup_archive())});
  // The same bytes go out twice, as a plain file and as the single member of data.dta, so the two
  // cannot differ.
  const fixtures::bytes list = removal_list(files);
  files.push_back({"unplacer.lst", list});
  files.push_back({"data.dta", fixtures::arc_build({fixtures::arc_member("unplacer.lst", list)})});
  return files;
}

// Gives one entry per tune and archive: seven tunes with two archives each and four with one make
// 18.
std::vector<pending_file> pending_files() {
  std::vector<pending_file> out;
  for (const song_place& s : songs())
    for (const char* archive : s.archives) out.push_back({archive, std::string(s.tune) + ".mus"});
  return out;
}

void write_sample_set(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A folder that already exists is no error here, and a real failure is reported with the
  // folder's name.
  fs::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot make the folder " + folder + ": " + ec.message());
  for (const named_file& f : sample_files()) {
    const fs::path target = fs::path(folder) / f.name;
    // The part file lies in the same folder, so the rename stays on one file system and replaces
    // the target whole. If writing the part fails, the old target is still intact; files renamed
    // earlier keep their new content.
    const fs::path part = fs::path(folder) / (f.name + ".part");
    if (!fixtures::write_file(part.string(), f.bytes)) throw std::runtime_error("cannot write " + part.string());
    fs::rename(part, target, ec);
    if (ec) throw std::runtime_error("cannot write " + target.string() + ": " + ec.message());
  }
}

}  // namespace sample
