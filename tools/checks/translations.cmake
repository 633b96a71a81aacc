# Every user-visible text has a translation in each catalog; the checker itself is checked too.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME translations.catalogs_complete
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_translations.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME translations.checker_self_test
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_translations.py --self-test)
