# Tests of the window: the real main form driven by real Qt events, headless
# on Qt's offscreen platform.
if(TARGET shadix_form)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  file(GLOB SHADIX_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
  add_executable(shadix_window_tests ${SHADIX_WINDOW_TEST_SOURCES})
  target_include_directories(shadix_window_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  find_package(PNG REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
  target_link_libraries(shadix_window_tests PRIVATE shadix_form shadix_render_lib Qt6::Test Qt6::PrintSupport GTest::gtest
                        PNG::PNG)
  # Mouse events go through the window system, as a person's do: Qt picks
  # the widget under the pointer and keeps it while a button is held.
  target_compile_definitions(shadix_window_tests PRIVATE QTEST_QPA_MOUSE_HANDLING)
  # Start-up is also tried as a process: the program itself, without a display.
  target_compile_definitions(shadix_window_tests PRIVATE SHADIX_PROGRAM="$<TARGET_FILE:shadix>"
                             SHADIX_VERSION="${PROJECT_VERSION}")
  add_dependencies(shadix_window_tests shadix)
  # The drawing record is replayed by the renderer itself.
  add_dependencies(shadix_window_tests shadix-render)
  target_compile_definitions(shadix_window_tests PRIVATE SHADIX_RENDER="$<TARGET_FILE:shadix-render>")
  # The shipped translation is read from the source tree, and checked
  # against the texts lupdate gathers from the sources.
  find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
  target_compile_definitions(shadix_window_tests PRIVATE SHADIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             SHADIX_LUPDATE="$<TARGET_FILE:Qt6::lupdate>")
  gtest_discover_tests(shadix_window_tests
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

  # The same suite as a native Wayland client of a headless Weston of its
  # own (tests/window/run-on-weston).  Left out: what needs the keyboard's
  # focus, shortcuts or the clipboard, since a headless Weston has no seat
  # and so never makes a window active (the colour boxes' keys and Ctrl+Q,
  # F11 among them); and reading the screen back, which Wayland gives no
  # client.  scripts/weston-session drives those with real input.
  set(wayland_filter
    CommandKeysTest.* KeyboardTest.* SaveTest.* */SaveFormatTest.* */SaveFailureTest.* */SaveMidDragTest.*
    */RecordReplayTest.* OpenTest.* PictureFilesTest.* CustomColourTest.* WindowKeysTest.* ColourCommandsTest.*
    UndoRedoTest.UndoInTheMiddleOfADragEndsTheDragFirst */ScreenAfterEachCopyTest.*
    SelectionTest.ASpanSaysWhatItSelectedAndShowsAFrameOutsideThePicture SelectionRecordTest.* */SelectionSessionTest.*
    */SelectionClearTest.*/Escape */SelectionClearTest.*/CtrlShiftA)
  list(JOIN wayland_filter ":" wayland_filter)
  add_test(NAME window.Wayland
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-weston $<TARGET_FILE:shadix_window_tests>
      --gtest_filter=-${wayland_filter})
  set_tests_properties(window.Wayland PROPERTIES TIMEOUT 300)
endif()

# The window on a real X display at high device pixel ratios: each run
# starts its own Xvfb (tests/window/run-on-xvfb) and moves the real pointer
# with xdotool.  Qt takes the ratio from QT_SCALE_FACTOR, or from the
# desktop's Xft.dpi as a desktop's display settings set it.
if(TARGET shadix_form)
  add_executable(shadix_hidpi_tests window/hidpi/XcbMain.cpp window/hidpi/HighDpiTest.cpp)
  target_include_directories(shadix_hidpi_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(shadix_hidpi_tests PRIVATE shadix_form Qt6::Test GTest::gtest)
  set(run_on_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-xvfb)
  foreach(setting "ScaleFactor2;2;" "ScaleFactor1.5;1.5;" "XftDpi192;2;192")
    list(GET setting 0 name)
    list(GET setting 1 ratio)
    list(GET setting 2 dpi)
    if(dpi)
      add_test(NAME window.HighDpi.${name} COMMAND bash ${run_on_xvfb} --dpi ${dpi} $<TARGET_FILE:shadix_hidpi_tests>)
      set(scale_env "QT_SCALE_FACTOR=1")
    else()
      add_test(NAME window.HighDpi.${name} COMMAND bash ${run_on_xvfb} $<TARGET_FILE:shadix_hidpi_tests>)
      set(scale_env "QT_SCALE_FACTOR=${ratio}")
    endif()
    set_tests_properties(window.HighDpi.${name} PROPERTIES
      ENVIRONMENT "${scale_env};SHADIX_EXPECTED_RATIO=${ratio};QT_QPA_PLATFORM=xcb"
      TIMEOUT 120)
  endforeach()
  # Open at the fractional ratios (and 3), where some device sizes are no
  # logical size's; 1.5 and 2 run above with the whole suite.
  foreach(ratio 1.25 1.75 2.5 3)
    add_test(NAME window.HighDpi.Open${ratio}
      COMMAND bash ${run_on_xvfb} $<TARGET_FILE:shadix_hidpi_tests> --gtest_filter=HighDpiTest.OpenGives*)
    set_tests_properties(window.HighDpi.Open${ratio} PROPERTIES
      ENVIRONMENT "QT_SCALE_FACTOR=${ratio};SHADIX_EXPECTED_RATIO=${ratio};QT_QPA_PLATFORM=xcb"
      TIMEOUT 120)
  endforeach()
endif()

# The program's identity as a dock reads it on a real X display: WM_CLASS
# and the window icon.
if(TARGET shadix)
  add_test(NAME window.X11Identity
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-xvfb
      bash ${CMAKE_CURRENT_SOURCE_DIR}/window/check-x11-identity $<TARGET_FILE:shadix>)
  set_tests_properties(window.X11Identity PROPERTIES TIMEOUT 60)
  # What a screen reader reads of the window over AT-SPI.
  add_test(NAME window.AccessibleTree
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-xvfb
      bash ${CMAKE_CURRENT_SOURCE_DIR}/window/check-accessibility $<TARGET_FILE:shadix>)
  set_tests_properties(window.AccessibleTree PROPERTIES TIMEOUT 90)
  # The window's size and place kept between runs, and a damaged settings
  # file taken as empty.
  add_test(NAME window.RememberedPlace
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-xvfb
      bash ${CMAKE_CURRENT_SOURCE_DIR}/window/check-remembered-places $<TARGET_FILE:shadix>)
  set_tests_properties(window.RememberedPlace PROPERTIES TIMEOUT 90)
  # A person's session with real X events: a colour picked from the
  # picture, the colours swapped, a selection, a drawing inside it, Save
  # Steps; the screen must be the renderer's replay of the record.
  add_test(NAME window.DesktopSession
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/run-on-xvfb
      bash ${CMAKE_CURRENT_SOURCE_DIR}/window/check-desktop-session $<TARGET_FILE:shadix> $<TARGET_FILE:shadix-render>)
  set_tests_properties(window.DesktopSession PROPERTIES TIMEOUT 120)
endif()
