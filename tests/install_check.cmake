# Installs the build into a staging prefix and checks that the binary, the desktop entry and the
# icon land where desktops look for them, and that the desktop entry is valid (hints allowed: the
# entry is listed under both Network and Utility on purpose).
#   cmake -DBUILD_DIR=... -DSTAGE=... -P install_check.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/kelvarin share/applications/kelvarin.desktop share/icons/hicolor/scalable/apps/kelvarin.svg
             share/icons/hicolor/48x48/apps/kelvarin.png share/icons/hicolor/256x256/apps/kelvarin.png)
    if(NOT EXISTS ${STAGE}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
execute_process(COMMAND desktop-file-validate ${STAGE}/share/applications/kelvarin.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "error:")
    message(FATAL_ERROR "desktop entry: ${output}")
endif()
