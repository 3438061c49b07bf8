// The folder put in front of the screens' archive names ("%svmintro.dta",
// "%svmmap.dta"): the DOS game reads it from "game.ini" (with its own
// trailing separator); the Windows game leaves it empty, so its archives lie
// beside the program.
#pragma once

#include <string>

namespace flow {

extern std::string cd_path;

// cd_path followed by the name.
std::string archive_path(const char* name);

}  // namespace flow
