# Tests of the window: the real main form driven by real Qt events, headless
# on Qt's offscreen platform.
if(TARGET shadix_form)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  file(GLOB SHADIX_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
  add_executable(shadix_window_tests ${SHADIX_WINDOW_TEST_SOURCES})
  target_include_directories(shadix_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(shadix_window_tests PRIVATE shadix_form Qt6::Test GTest::gtest)
  # Mouse events go through the window system, as a person's do: Qt picks
  # the widget under the pointer and keeps it while a button is held.
  target_compile_definitions(shadix_window_tests PRIVATE QTEST_QPA_MOUSE_HANDLING)
  gtest_discover_tests(shadix_window_tests
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endif()
