# The cheque reader both cheque forms carry, and its tests. Included by this
# folder's CMakeLists.txt after the folder's own library and test program are
# defined: the reader joins them. KORVA_LEITOR_LIB and KORVA_LEITOR_TEST name
# them (korva_settlement and test_settlement unless set before the include);
# where they do not exist yet, they are made here.
if(NOT KORVA_LEITOR_LIB)
  set(KORVA_LEITOR_LIB korva_settlement)
endif()
if(NOT KORVA_LEITOR_TEST)
  set(KORVA_LEITOR_TEST test_settlement)
endif()

if(TARGET ${KORVA_LEITOR_LIB})
  target_sources(${KORVA_LEITOR_LIB} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/U_Leitor_Cheque.cpp)
  target_link_libraries(${KORVA_LEITOR_LIB} PUBLIC korva_frame)
else()
  korva_subsystem(NAME ${KORVA_LEITOR_LIB}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/U_Leitor_Cheque.cpp
    LIBS korva_frame)
endif()

# The reader's tests host it in a small detail form of their own.
if(TARGET ${KORVA_LEITOR_TEST})
  target_sources(${KORVA_LEITOR_TEST} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/U_Leitor_Cheque_test.cpp)
  target_link_libraries(${KORVA_LEITOR_TEST} PRIVATE ${KORVA_LEITOR_LIB} korva_forms_base util)
else()
  korva_test(NAME ${KORVA_LEITOR_TEST}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/U_Leitor_Cheque_test.cpp
    LIBS ${KORVA_LEITOR_LIB} korva_forms_base util DATABASE)
endif()
