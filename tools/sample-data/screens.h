// The pictures and sprite sets of the screens around the levels: the zones'
// palettes and pipe colours, the title screen, the map and ending, the
// launcher window and the maker's logo.
#pragma once

#include "fixtures/bytes.h"

namespace sample {

fixtures::bytes zone_palette_picture(int zone_index);   // "pal%2.2u.pcx"
fixtures::bytes pipe_colours_picture();                 // "pipecols.pcx"

fixtures::bytes intro_picture();          // "intro.pic"
fixtures::bytes intro_sprites();          // "intro.spr"
fixtures::bytes intro_help_sprites();     // "i_help.spr"

fixtures::bytes map_picture();            // "map.pic"
fixtures::bytes end_picture();            // "end.pic"
fixtures::bytes map_sprites();            // "map.spr"
fixtures::bytes map_help_sprites();       // "m_help.spr"

fixtures::bytes launcher_picture();       // "vmlaunch.pic"
fixtures::bytes launcher_sprites();       // "vmlaunch.spr"

fixtures::bytes logo_picture();           // "kklogo.pcx"

// The palettes the screens' remap tables are built on.
fixtures::bytes intro_shade_tables();     // "i_pal.xrf", 32 tables
fixtures::bytes intro_light_tables();     // "i_light.xrf"
fixtures::bytes intro_fog_tables();       // "i_fog.xrf"
fixtures::bytes map_shade_tables();       // "map.xrf", 16 tables
fixtures::bytes map_fog_tables();         // "map_fog.xrf"

}  // namespace sample
