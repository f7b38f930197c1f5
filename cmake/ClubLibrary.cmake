# club_device_library(<target> MAP <version-script> SOURCES ... [LIBS ...])
#
# A shared library with a plain C interface. Several of our libraries export the same
# names (portlink and wirelink both have IFD_OpenPort; the two ring reader generations
# share every name), and one program may load two of them. On ELF the first definition
# found would win for everybody, so every library tags its exports with its own version
# node in a linker version script: a caller linked against wirelink then binds to
# wirelink's IFD_RunCmd even when portlink is loaded too. -Bsymbolic keeps a library's
# calls to itself inside itself.
function(club_device_library target)
  cmake_parse_arguments(ARG "" "MAP;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_libraries(${target} PUBLIC devstatus)
  # Every library names the C library it runs on, also one that calls nothing of it
  # directly (a Debian package checks for it).
  target_link_options(${target} PRIVATE
    "-Wl,--version-script=${ARG_MAP}" "-Wl,-Bsymbolic" "-Wl,--no-as-needed")
  # Sanitizer runtimes live in the program, not in the library, so a sanitized library has
  # undefined references by design.
  if(NOT CLUB_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
    target_link_options(${target} PRIVATE "-Wl,--no-undefined")
  endif()
  target_link_libraries(${target} PRIVATE c)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${ARG_MAP})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# club_device_package(<target> HEADER <public header> DESCRIPTION <text> [REQUIRES <pc>...])
# Installs a device library's public header (beside devstatus.h, in include/volaro) and a
# pkg-config file named after the library, so that other programs build on it with
#   cc prog.c $(pkg-config --cflags --libs <target>)
# REQUIRES names the link library whose IFD_OpenPort opens the ports the exports take.
function(club_device_package target)
  cmake_parse_arguments(ARG "" "HEADER;DESCRIPTION" "REQUIRES" ${ARGN})
  install(FILES ${ARG_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/volaro)
  set(PC_NAME ${target})
  set(PC_LIB ${target})
  set(PC_DESCRIPTION "${ARG_DESCRIPTION}")
  string(REPLACE ";" ", " PC_REQUIRES "${ARG_REQUIRES}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/library.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# club_gtest(<target> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program registered with CTest, test by test.
function(club_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # An empty value would drop out of the list and shift every property after it (a test
  # without ENV got ENVIRONMENT "TIMEOUT" and no time-out), so only given ones are passed.
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
