/*
 * Joins prefix and name unchanged; no separator is added.
 */
#include "flow/cd_path.h"

namespace flow {

std::string cd_path;

std::string archive_path(const char* name) { return cd_path + name; }

}  // namespace flow
