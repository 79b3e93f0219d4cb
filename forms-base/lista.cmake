# The list form base and its filter and sort dialog.
list(APPEND KORVA_FORMS_BASE_SOURCES C_EntryGrid2.cpp C_FiltroGlobal.cpp C_FiltroGlobalCriterio.cpp)
list(APPEND KORVA_FORMS_BASE_TESTS tests/C_FiltroGlobal_test.cpp tests/C_EntryGrid2_test.cpp)
