# The drag step needs the window program's form.
if(TARGET shadix_form)
  target_sources(shadix_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DragBenchmarks.cpp)
  target_link_libraries(shadix_bench PRIVATE shadix_form)
endif()
