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

# One GoogleTest program per folder, registered with CTest as one test so
# that its database is created once per program.
# korva_test(NAME test_boleto SOURCES a_test.cpp LIBS korva_boleto [DATABASE])
function(korva_test)
  cmake_parse_arguments(K "DATABASE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE ${K_LIBS} korva_testmain korva_testsupport GTest::gtest GTest::gmock)
  korva_precompile(${K_NAME})
  add_test(NAME ${K_NAME} COMMAND ${K_NAME} --gtest_brief=1)
  set(env "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${KORVA_FONTCONFIG_FILE};KORVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TZ=America/Sao_Paulo")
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
