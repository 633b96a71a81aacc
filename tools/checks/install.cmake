# Installing: the binary, the content, a desktop entry and the icon the game draws, in the usual places
# under the prefix. The test installs into a temporary prefix and plays a campaign round from that copy.
include(GNUInstallDirs)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/khvostoboi.png
                   COMMAND khvostoboi icon ${CMAKE_BINARY_DIR}/khvostoboi.png --size 256
                   DEPENDS khvostoboi
                   COMMENT "Drawing the application icon")
add_custom_target(khv_icon ALL DEPENDS ${CMAKE_BINARY_DIR}/khvostoboi.png)
install(TARGETS khvostoboi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/khvostoboi/content)
install(FILES ${CMAKE_SOURCE_DIR}/tools/install/khvostoboi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/khvostoboi.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
add_test(NAME InstallPlaysFromTheInstalledCopy
         COMMAND ${CMAKE_SOURCE_DIR}/tools/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(InstallPlaysFromTheInstalledCopy PROPERTIES ENVIRONMENT "KHVOSTOBOI_AUDIO=none")
