option(VERBSCRIBE_REQUIRE_ALL
  "Fail, rather than skip, the tests whose tools or locales are missing: at configure, and as they run" OFF)
# What the tests that GoogleTest runs are told of it.
set(require_all "")
if(VERBSCRIBE_REQUIRE_ALL)
  set(require_all --require-all)
endif()

# A test LABEL:NAME that reports as skipped, and why, where its tools are
# missing; or, with VERBSCRIBE_REQUIRE_ALL, an error of the configure, which
# goes on to name all that is missing.
function(skipped_test label name reason)
  if(VERBSCRIBE_REQUIRE_ALL)
    message(SEND_ERROR "${label}:${name}: ${reason}")
    return()
  endif()
  message(STATUS "${label}:${name}: ${reason}")
  labelled_test(${label} ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${label}:${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
endfunction()

# The Debian packages that the tests need, and the programs of each that
# they look for: tests/data/debian-packages.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/data/debian-packages needs REGEX "^[a-z]")

# Appends to the list out each program that the groups of tests given need
# and that is not installed, with its Debian package. Each program found is
# kept in the variable FOUND_PROGRAM (the first name, of a|b).
function(find_needs out)
  set(missing ${${out}})
  foreach(line ${needs})
    string(REGEX REPLACE "[ \t]+" ";" programs "${line}")
    list(POP_FRONT programs groups package)
    string(REPLACE "," ";" groups "${groups}")
    string(REPLACE "|" " or " package "${package}")
    set(wanted FALSE)
    foreach(group ${ARGN})
      if(group IN_LIST groups)
        set(wanted TRUE)
      endif()
    endforeach()
    if(NOT wanted)
      continue()
    endif()
    foreach(program ${programs})
      string(REPLACE "|" ";" names "${program}")
      list(GET names 0 name)
      # Wine's preloader is not on the PATH.
      find_program(FOUND_${name} NAMES ${names} PATHS /usr/lib/wine /usr/lib64/wine)
      if(NOT FOUND_${name})
        string(REPLACE ";" " or " names "${names}")
        list(APPEND missing "${names} (Debian: ${package})")
      endif()
    endforeach()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# Sets out TRUE where the programs that the groups given need are all
# installed, and nothing is missing besides (MISSING, as find_needs names
# it); else FALSE, and a test LABEL:skipped (LABEL:PART-skipped, for a part
# of the label's tests) that names all that is missing (an error of the
# configure, with VERBSCRIBE_REQUIRE_ALL).
function(have_needs out label)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PART" "GROUPS;MISSING")
  set(missing ${arg_MISSING})
  find_needs(missing ${arg_GROUPS})
  if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    set(name skipped)
    if(arg_PART)
      set(name ${arg_PART}-skipped)
    endif()
    skipped_test(${label} ${name} "not installed: ${missing}")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The emulator that a toolchain file names for its programs, and its
# arguments: the one place that finds qemu, for the ARM64 tests and the
# release's checks alike.
function(emulator_of toolchain out)
  include(${toolchain})
  set(${out} "${CMAKE_CROSSCOMPILING_EMULATOR}" PARENT_SCOPE)
endfunction()

# The package of a group that the tests find by no program of it.
function(package_of out group)
  foreach(line ${needs})
    if(line MATCHES "^${group}[ \t]+([^ \t]+)$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
