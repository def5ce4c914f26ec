# Run by CPack after it has written the packages: repairs each debug-symbol
# package (see fix-dbgsym.sh for what and why).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fix-dbgsym.sh ${package}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not repair ${package}")
    endif()
  endif()
endforeach()
