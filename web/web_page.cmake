# The page of the browser build: game.js and game.wasm from the game's program, the content and the cut
# fonts preloaded into the page's file system, and the hand-written page beside them in web/.
set(KHV_WEB_OUT "${CMAKE_BINARY_DIR}/page")
set(KHV_WEB_FONTS "${CMAKE_BINARY_DIR}/web_fonts")
file(GLOB_RECURSE KHV_WEB_CONTENT CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
file(GLOB_RECURSE KHV_WEB_TEXT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")

add_custom_command(
  OUTPUT "${KHV_WEB_FONTS}/Inter-roman.var.ttf"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/tools/web_fonts.py" "${KHV_WEB_FONTS}" "${CMAKE_SOURCE_DIR}/content"
          "${CMAKE_SOURCE_DIR}/src"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web_fonts.py" ${KHV_WEB_CONTENT} ${KHV_WEB_TEXT_SOURCES}
  COMMENT "Cutting the fonts down to the game's texts")
add_custom_target(khv_web_fonts DEPENDS "${KHV_WEB_FONTS}/Inter-roman.var.ttf")

foreach(file index.html page.js)
  configure_file("${CMAKE_SOURCE_DIR}/web/${file}" "${KHV_WEB_OUT}/${file}" COPYONLY)
endforeach()

add_dependencies(khvostoboi khv_web_fonts)
set_target_properties(khvostoboi PROPERTIES
  OUTPUT_NAME game SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KHV_WEB_OUT}"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${KHV_WEB_FONTS}/Inter-roman.var.ttf;${KHV_WEB_CONTENT}")
target_link_options(khvostoboi PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=8MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${KHV_WEB_FONTS}@/content/assets/fonts")
