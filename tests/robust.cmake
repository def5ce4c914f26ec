# Robustness: random hostile calls of every rasteriser on fenced bitmaps,
# with the floating-point traps on and a watchdog for calls that do not end.
# ctest runs a short seeded share; see docs in tests/robust/README.md for
# the long runs, the sanitizer build and the fuzz target.
find_package(Threads REQUIRED)
add_executable(shadix_robust_tests robust/RandomCallsTest.cpp)
target_include_directories(shadix_robust_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/robust)
target_link_libraries(shadix_robust_tests PRIVATE shadix_core shadix_trap_main Threads::Threads)
gtest_discover_tests(shadix_robust_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS robust TIMEOUT 1200)

include(${PROJECT_SOURCE_DIR}/fuzz/fuzz.cmake)

# The window under random events, and bitmaps that cannot be allocated.
if(TARGET shadix_form)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(shadix_robust_window_tests
    robust/WindowMain.cpp
    robust/WindowEventsTest.cpp
    robust/BitmapAllocationTest.cpp
    robust/FailingAllocation.cpp)
  target_include_directories(shadix_robust_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/robust)
  target_link_libraries(shadix_robust_window_tests PRIVATE shadix_form Qt6::Test GTest::gtest Threads::Threads)
  # Mouse events go through the window system, as a person's do.
  target_compile_definitions(shadix_robust_window_tests PRIVATE QTEST_QPA_MOUSE_HANDLING)
  gtest_discover_tests(shadix_robust_window_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS robust ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
endif()
