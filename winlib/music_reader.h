// Tracker modules read through the archive layer, so that a module's name
// finds an archive member first and a plain file after.
#pragma once

#include <mikmod.h>

// Loads the named module for at most `max_voices` voices; null when the
// name opens nothing or the library refuses the data.
MODULE* load_module(const char* name, int max_voices);
