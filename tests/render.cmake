# Tests of shadix-render as a program: arguments, exit codes, files.
find_package(PNG REQUIRED)
add_executable(shadix_render_tests render/RenderCliTest.cpp render/StepsFileTest.cpp render/OutputFileTest.cpp
               render/ErrorLinesTest.cpp)
target_include_directories(shadix_render_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(shadix_render_tests PRIVATE shadix_render_lib shadix_trap_main PNG::PNG)
target_compile_definitions(shadix_render_tests PRIVATE SHADIX_RENDER_EXE="$<TARGET_FILE:shadix-render>")
add_dependencies(shadix_render_tests shadix-render)
gtest_discover_tests(shadix_render_tests DISCOVERY_TIMEOUT 60)
