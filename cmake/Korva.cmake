# Helpers shared by every folder of the build.

set(KORVA_FONTCONFIG_FILE ${CMAKE_SOURCE_DIR}/platform/report/fonts/fonts.conf)

# Qt's headers dominate compile time; every target precompiles the same few.
function(korva_precompile target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime>
    <QtCore/QList> <QtCore/QMap> <QtCore/QHash>
    <memory> <functional> <vector> <string> <stdexcept>)
endfunction()

# A subsystem folder: a -fPIC static library linked into libkorvafin.so.
# korva_subsystem(NAME korva_boleto SOURCES a.cpp b.cpp LIBS other_subsystem)
function(korva_subsystem)
  cmake_parse_arguments(K "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${K_NAME} STATIC ${K_SOURCES})
  target_link_libraries(${K_NAME} PUBLIC korvaplatform ${K_LIBS})
  # The module must be able to unload: no STB_GNU_UNIQUE symbols in it.
  target_compile_options(${K_NAME} PRIVATE -fno-gnu-unique)
  korva_precompile(${K_NAME})
  set_property(GLOBAL APPEND PROPERTY KORVA_SUBSYSTEMS ${K_NAME})
endfunction()

# A pure core: the rules of a subsystem (file layouts, readers, digit routines,
# the boleto engine) as a -fPIC static library on Qt Core and the run-time
# library only, linked into libkorvafin.so like a subsystem.
# korva_core(NAME korva_boleto_core SOURCES a.cpp LIBS korva_frame_core)
# LIBS may name other cores only: a core that reaches for widgets, the database
# or a host form stops the configuration here, and one that includes their
# headers anyway fails to link in its database-free test program.
set(KORVA_CORE_LINKABLE Qt6::Core korvartl)
function(korva_core)
  cmake_parse_arguments(K "" "NAME" "SOURCES;LIBS" ${ARGN})
  # A core named here may be defined by a folder read later; the closure check
  # at the end of the configuration sees them all.
  foreach(lib ${K_LIBS})
    if(NOT lib IN_LIST KORVA_CORE_LINKABLE AND NOT lib MATCHES "_core$")
      message(FATAL_ERROR "core ${K_NAME} may link Qt Core, korvartl and other cores only, not ${lib}")
    endif()
  endforeach()
  add_library(${K_NAME} STATIC ${K_SOURCES})
  target_link_libraries(${K_NAME} PUBLIC korvartl Qt6::Core ${K_LIBS})
  set_target_properties(${K_NAME} PROPERTIES KORVA_CORE TRUE)
  target_compile_options(${K_NAME} PRIVATE -fno-gnu-unique)
  korva_precompile(${K_NAME})
  set_property(GLOBAL APPEND PROPERTY KORVA_SUBSYSTEMS ${K_NAME})
  # A deferred call reads its arguments when it runs: the name is written in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL korva_check_core_closure [[${K_NAME}]])")
endfunction()

# The test program of a folder's cores: no QApplication, no database, and
# linked with the cores alone, so a core that calls into widgets or libpq
# leaves undefined symbols here. At generation the whole link closure is
# checked as well.
# korva_core_test(NAME test_boleto_core SOURCES a_test.cpp LIBS korva_boleto_core)
function(korva_core_test)
  cmake_parse_arguments(K "" "NAME" "SOURCES;LIBS" ${ARGN})
  foreach(lib ${K_LIBS})
    if(NOT lib MATCHES "_core$")
      message(FATAL_ERROR "core test ${K_NAME} may link cores only, not ${lib}")
    endif()
  endforeach()
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} korva_coretestmain GTest::gtest GTest::gmock)
  target_link_options(${K_NAME} PRIVATE -Wl,--no-undefined -Wl,--as-needed)
  korva_precompile(${K_NAME})
  add_test(NAME ${K_NAME} COMMAND ${K_NAME} --gtest_brief=1)
  set_tests_properties(${K_NAME} PROPERTIES
    ENVIRONMENT "KORVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TZ=America/Sao_Paulo" TIMEOUT 300 LABELS core)
  # After the whole tree is read, so that libraries added to a core later by
  # another folder are seen too.
  # A deferred call reads its arguments when it runs: the name is written in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL korva_check_core_closure [[${K_NAME}]])")
endfunction()

# Fails the configuration when a target's link closure holds anything but
# cores, the run-time library, Qt Core and the test frameworks.
function(korva_check_core_closure target)
  set(pending ${target})
  set(seen "")
  set(forbidden Qt6::Widgets Qt6::Gui Qt6::PrintSupport PostgreSQL::PostgreSQL korvaplatform korvahostforms
                korva_testsupport korva_testmain)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current IN_LIST forbidden)
      message(FATAL_ERROR "${target} links ${current}: a core must not depend on widgets, libpq or host forms")
    endif()
    if(NOT TARGET ${current})
      if(current MATCHES "_core$")
        message(FATAL_ERROR "${target} links ${current}, which is not a target")
      endif()
      continue()
    endif()
    if(current MATCHES "^korva_.*_core$")
      get_target_property(is_core ${current} KORVA_CORE)
      if(NOT is_core)
        message(FATAL_ERROR "${target} links ${current}, which is not built by korva_core")
      endif()
    endif()
    get_target_property(imported ${current} IMPORTED)
    set(links "")
    if(NOT imported)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "^\\$<" AND NOT l MATCHES "^-")
        list(APPEND pending ${l})
      endif()
    endforeach()
  endwhile()
endfunction()

# One GoogleTest program per folder, registered with CTest as one test so
# that its database is created once per program.
# korva_test(NAME test_boleto SOURCES a_test.cpp LIBS korva_boleto [DATABASE])
function(korva_test)
  cmake_parse_arguments(K "DATABASE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} korva_testmain korva_testsupport GTest::gtest GTest::gmock)
  korva_precompile(${K_NAME})
  add_test(NAME ${K_NAME} COMMAND ${K_NAME} --gtest_brief=1)
  # Each program keeps its cache folder (work files with fixed names, such as a
  # joined PDF) to itself, so programs running side by side never share one.
  set(env "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${KORVA_FONTCONFIG_FILE};KORVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TZ=America/Sao_Paulo;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache/${K_NAME}")
  set_tests_properties(${K_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  if(K_DATABASE)
    set_tests_properties(${K_NAME} PROPERTIES LABELS database)
  endif()
endfunction()

# Google Benchmark programs: built in CI, run by hand. QAPPLICATION gives the
# program the shared main that owns a QApplication.
function(korva_bench)
  cmake_parse_arguments(K "QAPPLICATION" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} korva_testsupport benchmark::benchmark)
  if(K_QAPPLICATION)
    target_link_libraries(${K_NAME} PRIVATE korva_benchmain)
  endif()
endfunction()
