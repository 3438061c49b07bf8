# Link checks: for every library, a program that links the whole library
# (--whole-archive) with what a program of its build links, so that a name
# no library defines fails the test "link_<library>" instead of waiting for
# the first program. Every korva_library gets one; tests/link/CMakeLists.txt
# says, a line a library, what more its programs link and which names its
# build still leaves to code not written yet:
#
#   korva_link_check(<library> [WITH <libraries>...] [STILL_MISSING <names>...])
#
# A name is written as the linker shows it, without its arguments
# ("world::policy::key_mask"). The link leaves undefined names undefined
# and keeps what the linker said; the test fails on an undefined name that
# is not listed, and on a listed name that the linked program defines.

function(korva_link_check lib)
  cmake_parse_arguments(K "" "" "WITH;STILL_MISSING" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY korva_link_lines ${lib})
  set_property(GLOBAL PROPERTY korva_link_with_${lib} ${K_WITH})
  set_property(GLOBAL PROPERTY korva_link_missing_${lib} ${K_STILL_MISSING})
endfunction()

# Called once every folder is read: one check per library korva_library made.
function(korva_link_checks)
  if(KORVA_FUZZ)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY korva_libraries)
  get_property(lines GLOBAL PROPERTY korva_link_lines)
  foreach(lib IN LISTS lines)
    if(NOT lib IN_LIST libs)
      message(SEND_ERROR "tests/link: korva_link_check(${lib}) names no library")
    endif()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/tests/link)
  foreach(lib IN LISTS libs)
    get_property(with GLOBAL PROPERTY korva_link_with_${lib})
    get_property(missing GLOBAL PROPERTY korva_link_missing_${lib})
    set(check link_${lib})
    add_executable(${check} ${PROJECT_SOURCE_DIR}/tests/link/link_main.cpp)
    add_dependencies(${check} ${lib})
    target_link_options(${check} PRIVATE
      "LINKER:--whole-archive" "$<TARGET_FILE:${lib}>" "LINKER:--no-whole-archive"
      "LINKER:--warn-unresolved-symbols")
    target_link_libraries(${check} PRIVATE ${lib} ${with})
    set_target_properties(${check} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${dir}
      CXX_LINKER_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/link_log.sh;${dir}/${check}.log")
    string(REPLACE ";" "|" missing "${missing}")
    add_test(NAME ${check}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${lib} -DLOG=${dir}/${check}.log -DPROGRAM=$<TARGET_FILE:${check}>
              -DNM=${CMAKE_NM} "-DSTILL_MISSING=${missing}" -P ${PROJECT_SOURCE_DIR}/cmake/link_check_verify.cmake)
  endforeach()
endfunction()
