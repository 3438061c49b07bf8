/*
 * Writes one zone's cell definitions as text, under a comment whose zone number is one above
 * zone_index.
 */
#include "tools/sample-data/cells.h"

#include "fixtures/cells_writer.h"

namespace sample {

std::string zone_cells_text(int zone_index) {
  fixtures::cells_writer w;
  w.comment("Cells of zone " + std::to_string(zone_index + 1) + " of the sample levels");
  for (const cell_definition& d : zone_cell_definitions(zone_index))
    w.define(d.look.code, d.letters, d.value);
  return w.text();
}

}  // namespace sample
