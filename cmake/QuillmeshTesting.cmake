# quillmesh_add_gtest(NAME source... [LIBS lib...]): one GoogleTest executable, one CTest test.
find_package(GTest REQUIRED)

function(quillmesh_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE quillmesh_core quillmesh_warnings GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    QM_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QM_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
  add_test(NAME ${name} COMMAND ${name})
endfunction()
