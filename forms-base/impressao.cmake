# The print dialog bases and the export dialog.
list(APPEND KORVA_FORMS_BASE_SOURCES C_Print_Form.cpp C_Print_Form5.cpp U_RelatorioExportar.cpp)
list(APPEND KORVA_FORMS_BASE_TESTS tests/C_Print_Form_test.cpp)
