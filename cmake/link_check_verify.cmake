# The test of one link check: reads what the linker said when it linked the
# whole library, and fails on an undefined name that is not listed as still
# missing, or on a listed name that the program now defines.
#
#   cmake -DLIBRARY=<name> -DLOG=<linker log> -DPROGRAM=<linked program>
#         -DNM=<nm> -DSTILL_MISSING=<a|b|...> -P link_check_verify.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${LOG}" OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "${LIBRARY}: the link check has not been linked (build the tree first)")
endif()
string(REPLACE "|" ";" listed "${STILL_MISSING}")

set(undefined "")
file(STRINGS "${LOG}" lines REGEX "undefined reference to")
foreach(line IN LISTS lines)
  if(line MATCHES "undefined reference to [`']([^']+)'")
    string(REGEX REPLACE "\\(.*$" "" name "${CMAKE_MATCH_1}")
    list(APPEND undefined "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES undefined)

set(errors "")
foreach(name IN LISTS undefined)
  if(NOT name IN_LIST listed)
    string(APPEND errors "  undefined: ${name}\n")
  endif()
endforeach()

execute_process(COMMAND "${NM}" -C --defined-only "${PROGRAM}" OUTPUT_VARIABLE defined RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${LIBRARY}: ${NM} could not read ${PROGRAM}")
endif()
foreach(name IN LISTS listed)
  string(FIND "${defined}" " ${name}(" at_function)
  string(FIND "${defined}" " ${name}\n" at_object)
  if(at_function GREATER -1 OR at_object GREATER -1)
    string(APPEND errors "  defined now, so no longer missing: ${name} (take it off the list in tests/link/CMakeLists.txt)\n")
  endif()
endforeach()

if(NOT errors STREQUAL "")
  message(FATAL_ERROR "${LIBRARY} linked whole:\n${errors}")
endif()
list(LENGTH undefined count)
message(STATUS "${LIBRARY} links whole; ${count} listed names still to come")
