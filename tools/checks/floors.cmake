# The game's folders depend one way: no source includes a header of a folder above its own (the order is
# in tools/check_floors.py and the README's source tree section); the checker itself is checked too.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME floors.includes_point_down
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_floors.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME floors.checker_self_test
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_floors.py --self-test)
