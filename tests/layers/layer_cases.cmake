# Small trees run through the layer check: what it lets pass and what it
# stops, with the words it stops them with.
#
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P layer_cases.cmake

cmake_minimum_required(VERSION 3.25)

set(failures 0)

# layer_case(name expect table files...): `expect` is "pass" or a text the
# failure must show; the table's rules are separated by "|"; each file is
# "path" or "path,include,include..." (an include in <> when written so).
function(layer_case name expect table)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  string(REPLACE "|" "\n" table "${table}")
  file(WRITE "${root}/layers.txt" "${table}\n")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "," ";" parts "${entry}")
    list(POP_FRONT parts path)
    set(text "")
    foreach(include IN LISTS parts)
      if(include MATCHES "^<")
        string(APPEND text "#include ${include}\n")
      else()
        string(APPEND text "#include \"${include}\"\n")
      endif()
    endforeach()
    file(WRITE "${root}/${path}" "${text}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DTABLE=${root}/layers.txt -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(expect STREQUAL "pass")
    set(ok FALSE)
    if(result EQUAL 0)
      set(ok TRUE)
    endif()
  else()
    string(FIND "${out}" "${expect}" at)
    set(ok FALSE)
    if(NOT result EQUAL 0 AND at GREATER -1)
      set(ok TRUE)
    endif()
  endif()
  if(ok)
    message(STATUS "ok: ${name}")
  else()
    message(STATUS "FAILED: ${name}: expected ${expect}, got (${result}) ${out}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

set(table "common: -|world: common|world/win: world winlib|winlib: common|tests: *")

layer_case(allowed_includes_pass pass "${table}"
  "common/rnd.h,<cstdint>"
  "world/map.cpp,world/map.h,common/rnd.h,helper.h" "world/map.h" "world/helper.h"
  "world/win/bind.cpp,winlib/input.h,world/map.h" "winlib/input.h,common/rnd.h"
  "tests/map_test.cpp,world/win/bind.cpp,winlib/input.h,../common/rnd.h")
layer_case(a_folder_below_its_layer_fails "world/map.cpp: includes winlib/input.h (winlib), which world may not include"
  "${table}" "world/map.cpp,winlib/input.h" "winlib/input.h")
layer_case(a_nested_folder_is_a_layer_of_its_own "includes world/win/bind.h (world/win), which world may not include"
  "${table}" "world/map.cpp,world/win/bind.h" "world/win/bind.h")
layer_case(the_lowest_layer_includes_nothing "common/rnd.cpp: includes world/map.h (world), which common may not include"
  "${table}" "common/rnd.cpp,world/map.h" "world/map.h")
layer_case(sdl_only_where_listed "includes SDL.h (SDL), which tests may not include"
  "${table}" "tests/x_test.cpp,<SDL.h>")
layer_case(sdl_in_quotes_counts_too "includes SDL2/SDL_ttf.h (SDL), which world may not include"
  "${table}" "world/text.cpp,SDL2/SDL_ttf.h")
layer_case(a_folder_without_a_line_fails "korva/main.cpp: its folder has no line in the table"
  "${table}" "korva/main.cpp,common/rnd.h" "common/rnd.h")
layer_case(a_header_in_a_folder_without_a_line_fails "includes other/x.h, whose folder has no line in the table"
  "${table}" "world/map.cpp,other/x.h" "other/x.h")
layer_case(an_exception_lets_its_file_pass pass "${table}|world/map.cpp: winlib"
  "world/map.cpp,winlib/input.h" "winlib/input.h")
layer_case(an_exception_is_for_its_file_alone "world/other.cpp: includes winlib/input.h"
  "${table}|world/map.cpp: winlib"
  "world/map.cpp,winlib/input.h" "world/other.cpp,winlib/input.h" "winlib/input.h")
layer_case(an_exception_no_longer_needed_fails "world/map.cpp: its own line in the table is no longer needed"
  "${table}|world/map.cpp: winlib" "world/map.cpp,common/rnd.h" "common/rnd.h")
layer_case(an_exception_for_a_missing_file_fails "world/gone.cpp: the table's line names no file"
  "${table}|world/gone.cpp: winlib" "world/map.cpp")
layer_case(build_trees_are_not_read pass "${table}" "build/rel/gen.cpp,winlib/input.h" "winlib/input.h")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check cases failed")
endif()
