# The window: our class library on Qt 6 Widgets, the main form with its
# embedded layout, and the program `shadix`.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(shadix_vcl_qt STATIC
  vcl/Classes.cpp
  vcl/Controls.cpp
  vcl/Canvas.cpp
  vcl/Forms.cpp
  vcl/DesktopSettings.cpp
  vcl/ExtCtrls.cpp
  vcl/ColorBox.cpp
  vcl/LabeledEdit.cpp
  vcl/StdCtrls.cpp
  vcl/ComCtrls.cpp
  vcl/LayoutReader.cpp
  vcl/LayoutLoader.cpp
  vcl/Buttons.cpp
)
target_include_directories(shadix_vcl_qt PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(shadix_vcl_qt PUBLIC shadix_vcl_core shadix_workers Qt6::Widgets)

# The main form and its layout resource, shared by the program and the tests.
add_library(shadix_form STATIC
  Unit1.cpp
  FormShortcuts.cpp
  PictureExport.cpp
  SaveFileDialog.cpp
)
target_link_libraries(shadix_form PUBLIC shadix_vcl_qt shadix_core shadix_picture)
qt_add_resources(shadix_form shadix_layouts
  PREFIX /layouts
  FILES Unit1.layout
)

add_executable(shadix Shadix.cpp)
target_link_libraries(shadix PRIVATE shadix_form)
set_target_properties(shadix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
install(TARGETS shadix RUNTIME DESTINATION bin)
