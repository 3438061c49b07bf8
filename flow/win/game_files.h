// The two files the Windows game main looks at before each game besides the
// archive: "password.txt", whose presence alone keeps the progress, and the
// archive member "password.ini", which gives the level passwords their texts.
#pragma once

#include "common/password_table.h"

namespace flow {

// Whether "password.txt" opens for reading in the current folder; its
// content is never read, and this game never writes it.
bool progress_kept();

// Unpacks "password.ini" (an "LZAR" member) into 2048 bytes and fills the
// table's texts from its lines. A member that is missing, not packed or
// empty fills nothing.
void load_password_texts(common::password_table& table);

}  // namespace flow
