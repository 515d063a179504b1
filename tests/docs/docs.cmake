# The documents' pictures and tables are made by tools/make-figures.sh with the real program;
# this test makes them afresh and compares: the pictures pixel for pixel, the validation tables
# as text and each of their figures with the program's own state at that minute.
add_test(NAME docs.figures_current
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/make-figures.sh -B ${CMAKE_BINARY_DIR} --check)
set_tests_properties(docs.figures_current PROPERTIES TIMEOUT 300)

# The layer check: every include between folders is an edge of docs/architecture.md's layer
# table (tools/check_layers.py reads it there), and the check itself on a tree of its own with
# each kind of fault planted.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME docs.layers
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
        --root ${CMAKE_SOURCE_DIR})
add_test(NAME docs.layer_check_faults
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/docs/layer_check_test.py
        ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${CMAKE_BINARY_DIR}/docs-work/layer-check)
