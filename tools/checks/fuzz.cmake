# libFuzzer builds of the fuzz targets in tests/fuzz/ (clang only): one executable khv_fuzz_<name> per
# tests/fuzz/<name>_fuzz.cpp. tools/fuzz.sh configures a separate build with KHV_FUZZ=ON and runs one.
# The seed corpora are replayed by the normal test program (FuzzCorpus.*), so ./test needs none of this.
option(KHV_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(KHV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KHV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for the code under test; the fuzzer's own main only in the fuzz executables.
  target_compile_options(khv_platform PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(khv_game PRIVATE -fsanitize=fuzzer-no-link)
  file(GLOB KHV_FUZZ_HARNESSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(harness ${KHV_FUZZ_HARNESSES})
    get_filename_component(harness_file ${harness} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" fuzz_name ${harness_file})
    add_executable(khv_fuzz_${fuzz_name} ${harness} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_target.cpp
                   ${CMAKE_SOURCE_DIR}/tests/fuzz/libfuzzer_main.cpp)
    target_include_directories(khv_fuzz_${fuzz_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(khv_fuzz_${fuzz_name} PRIVATE KHV_LIBFUZZER_TARGET="${fuzz_name}")
    target_compile_options(khv_fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    target_link_options(khv_fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(khv_fuzz_${fuzz_name} PRIVATE khv_game)
  endforeach()
endif()
