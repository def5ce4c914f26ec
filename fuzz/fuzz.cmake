# The fuzz target over shadix-render's command line and drawing.
#
# Every build makes shadix_render_fuzz_replay, which runs the target once on
# each kept input, and ctest replays the seeds.  With clang and
# -DSHADIX_SANITIZE=address,undefined,fuzzer-no-link (which instruments the
# libraries for coverage) the libFuzzer program shadix_render_fuzz is built
# as well; fuzz/README.md gives the commands.
set(SHADIX_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
add_library(shadix_render_fuzz_target STATIC ${SHADIX_FUZZ_DIR}/RenderFuzzTarget.cpp)
target_link_libraries(shadix_render_fuzz_target PUBLIC shadix_render_lib)

add_executable(shadix_render_fuzz_replay ${SHADIX_FUZZ_DIR}/ReplayMain.cpp)
target_link_libraries(shadix_render_fuzz_replay PRIVATE shadix_render_fuzz_target)
add_test(NAME fuzz.render_seeds_replay COMMAND shadix_render_fuzz_replay ${SHADIX_FUZZ_DIR}/seeds)
set_tests_properties(fuzz.render_seeds_replay PROPERTIES LABELS robust)
if(EXISTS ${SHADIX_FUZZ_DIR}/corpus)
  add_test(NAME fuzz.render_corpus_replay COMMAND shadix_render_fuzz_replay ${SHADIX_FUZZ_DIR}/corpus)
  set_tests_properties(fuzz.render_corpus_replay PROPERTIES LABELS robust)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND SHADIX_SANITIZE MATCHES "fuzzer")
  add_executable(shadix_render_fuzz ${SHADIX_FUZZ_DIR}/RenderFuzzTarget.cpp)
  target_link_libraries(shadix_render_fuzz PRIVATE shadix_render_lib)
  target_link_options(shadix_render_fuzz PRIVATE -fsanitize=fuzzer)
endif()
