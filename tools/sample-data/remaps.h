// The colour remap tables (".xrf": 256-byte tables back to back), built from
// a palette: every colour mapped to its nearest entry in 1..254 after the
// change, entry 0 to 0.
#pragma once

#include "fixtures/bytes.h"
#include "tools/sample-data/palettes.h"

namespace sample {

// 32 tables: table i darkens to about (32 - i) / 32.
fixtures::bytes shade_tables(const palette& p);
// 16 tables: table i brightens by i / 16 towards white.
fixtures::bytes light_tables(const palette& p);
// 16 tables: table i blends towards `glow` by (i + 1) / 16.
fixtures::bytes fog_tables(const palette& p, rgb glow);

// The glow colour of a zone's fog tables.
rgb zone_glow(int zone_index);

}  // namespace sample
