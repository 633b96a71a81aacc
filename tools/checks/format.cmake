# Every C++ source is formatted as .clang-format says; the checker itself is checked too.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME format.sources_match_clang_format
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_format.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME format.checker_self_test
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_format.py --self-test)
