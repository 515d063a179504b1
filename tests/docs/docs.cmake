# The documents' pictures and tables are made by tools/make-figures.sh with the real program;
# this test makes them afresh and compares: the pictures pixel for pixel, the validation tables
# as text and each of their figures with the program's own state at that minute.
add_test(NAME docs.figures_current
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/make-figures.sh -B ${CMAKE_BINARY_DIR} --check)
set_tests_properties(docs.figures_current PROPERTIES TIMEOUT 300)
