// The makers' logo at program start, then the word "Presents...", each
// fading in from black, staying a while and fading out.
#pragma once

namespace flow {

// Reads "kklogo.pcx" and "logofont.spr" through the file layer (the open
// archives, else plain files). In the Windows build a key jumps to the last
// fade-out; in the DOS build it ends only the wait it falls in.
void run_logo();

}  // namespace flow
