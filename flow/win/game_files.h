// The file the Windows game main looks at before each game besides the
// archive: "password.txt", whose presence alone keeps the progress. (The
// texts of "password.ini" are loaded by data/password_texts.h.)
#pragma once

namespace flow {

// Whether "password.txt" opens for reading in the current folder; its
// content is never read, and this game never writes it.
bool progress_kept();

}  // namespace flow
