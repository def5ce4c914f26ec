# The fans at full-screen sizes, off centre and at their worst, with Qt's
# nearest gradients beside them where Qt is at hand.
target_sources(shadix_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FanBenchmarks.cpp)
if(Qt6Gui_FOUND)
  target_sources(shadix_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FanQtPeers.cpp)
endif()
