# SPDX-License-Identifier: MIT
# The web build, included by the top-level CMakeLists.txt when the compiler is Emscripten's
# (preset "web"). Two programs come out of it:
#   bin/baize-table.js  the table program for node: headless only, the host's files, no Asyncify;
#                       it must give the same events, WAV and SCORES as the native program.
#   bin/baize-web.*     the page: the title menu and the table in the browser, drive C: kept in
#                       the browser's IndexedDB, the data set in the page's own bundle
#                       (baize-web.data, web_data.cmake).
# The data set is drawn by the native build (BAIZE_WEB_DATASET, by default the release build's).

set(BAIZE_EXCLUDED_SOURCES ${CMAKE_SOURCE_DIR}/src/hosts/common/png_writer.cpp)
add_library(baize_web_png STATIC ${CMAKE_SOURCE_DIR}/src/hosts/web/png/stored_png_writer.cpp)
target_include_directories(baize_web_png PUBLIC ${CMAKE_SOURCE_DIR}/src)
set(BAIZE_PNG_LIB baize_web_png)
set(BAIZE_WINDOW_HOST baize_web)

# The orderly quit unwinds with an exception.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(BAIZE_WEB_DATASET "${CMAKE_SOURCE_DIR}/build-release/dataset" CACHE PATH
    "The data set drawn by the native build, bundled for the page (baize-web.data)")
set(BAIZE_WEB_MINIFY ON CACHE BOOL
    "Minify the page's scripts and emscripten's glue with terser (Debian's package terser)")
if(BAIZE_WEB_MINIFY)
  find_program(BAIZE_TERSER terser REQUIRED)
endif()
set(BAIZE_WEB_ASYNCIFY_NARROW ON CACHE BOOL
    "Leave out of Asyncify's instrumentation the library code that never reaches the host's pump")

# Small rather than fast: the game needs little of the processor. Link-time optimisation drops
# what the page's program never calls (about 16 KB of the gzipped module).
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
# The emulated machine and the hosts are the exception, made for speed: every frame's pixels go
# through them, and they are most of what runs before the first frame (about 1 KB of the
# brotli module, 2 ms of the start; docs/web.md, "Building").
file(GLOB baize_web_fast_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/machine/*.cpp
     ${CMAKE_SOURCE_DIR}/src/hosts/*.cpp ${CMAKE_SOURCE_DIR}/src/hosts/common/*.cpp
     ${CMAKE_SOURCE_DIR}/src/hosts/web/*.cpp)
set_source_files_properties(${baize_web_fast_sources} PROPERTIES COMPILE_OPTIONS -O2)

function(baize_web_programs)
  set(page_dir ${CMAKE_SOURCE_DIR}/src/hosts/web/page)
  # The menu as a program of its own would start the table as a process: not on the web.
  if(TARGET baize)
    set_target_properties(baize PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()

  target_link_options(baize-table PRIVATE
                      "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/hosts/web/web_library.js"
                      -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                      -sENVIRONMENT=node)

  if(NOT EXISTS ${BAIZE_WEB_DATASET}/ROULETTE.EGC)
    message(FATAL_ERROR "No data set in ${BAIZE_WEB_DATASET}: build the native release first "
                        "(cmake --preset release && cmake --build --preset release), or set "
                        "BAIZE_WEB_DATASET to a directory the native baize-dataset wrote")
  endif()
  set(files ROULETTE.EGC ROULETTE.CGC CRAP.EGC CRAP.CGC WHEEL1 TORVADAT.EGA TORVADAT.CGC
            TEXTPART DICEPART CHIPMARK)
  # The data set as the page's own bundle, fetched while the page loads and written onto drive
  # C: with the player's files once the program waits for the drive: not a package of the
  # glue's, which the runtime would wait for before the program could start.
  set(deps "")
  foreach(f ${files})
    list(APPEND deps ${BAIZE_WEB_DATASET}/${f})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/baize-web.data
    COMMAND ${CMAKE_COMMAND} -DDATASET=${BAIZE_WEB_DATASET} "-DFILES=${files}"
            -DOUT=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/baize-web.data
            -P ${CMAKE_SOURCE_DIR}/src/hosts/web/web_data.cmake
    DEPENDS ${deps} ${CMAKE_SOURCE_DIR}/src/hosts/web/web_data.cmake VERBATIM)
  add_custom_target(baize-web-data ALL DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/baize-web.data)

  file(GLOB page_main CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/hosts/web/page/*.cpp)
  add_executable(baize-web ${page_main})
  target_link_libraries(baize-web PRIVATE baize_menu baize_hosts)
  set(async -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['baize_web_wait']" -sASYNCIFY_STACK_SIZE=65536)
  if(BAIZE_WEB_ASYNCIFY_NARROW)
    # Every function that makes an indirect call (or a call inside a try) could reach the pump
    # as far as Asyncify can tell; the streams, locales, strings, file system and the picture
    # and sound renderers never do, and are left as they are.
    list(APPEND async "-sASYNCIFY_REMOVE=@${CMAKE_SOURCE_DIR}/src/hosts/web/asyncify-remove.txt")
  endif()
  target_link_options(baize-web PRIVATE ${async} -lidbfs.js -sENVIRONMENT=web
                      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216 -sMALLOC=emmalloc -sEXIT_RUNTIME=0
                      -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1
                      "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS','UTF8ToString']"
                      "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_baize_web_frame','_baize_web_buttons','_baize_web_pointer','_baize_web_arrow_drawn','_baize_web_export_player','_baize_web_offer_player','_baize_web_import_offered','_baize_web_out','_baize_web_text','_baize_web_buffer']"
                      "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/hosts/web/web_library.js"
                      "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/hosts/web/page_fsync.js")
  set_property(TARGET baize-web APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/src/hosts/web/web_library.js
               ${CMAKE_SOURCE_DIR}/src/hosts/web/page_fsync.js
               ${CMAKE_SOURCE_DIR}/src/hosts/web/asyncify-remove.txt)
  # The page's scripts as the browser fetches them: emscripten leaves its glue with its own
  # long names, and the page's script is written to be read. Terser's compress and mangle
  # passes take about a quarter of what the page fetches off them (docs/web.md, "Size").
  # The glue's top level is mangled too, all but Module, which the page's script makes first.
  set(minify ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${BAIZE_TERSER}
             --compress --ecma 2020)
  if(BAIZE_WEB_MINIFY)
    add_custom_command(TARGET baize-web POST_BUILD
      COMMAND ${minify} --toplevel --mangle reserved=[Module]
              -o $<TARGET_FILE_DIR:baize-web>/baize-web.js $<TARGET_FILE_DIR:baize-web>/baize-web.js
      VERBATIM)
  endif()
  # The page around the program.
  set(page_out "")
  foreach(f index.html baize-page.js baize-page.css)
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${f})
    if(BAIZE_WEB_MINIFY AND f MATCHES "[.]js$")
      add_custom_command(OUTPUT ${out} COMMAND ${minify} --mangle -o ${out} ${page_dir}/${f}
                         DEPENDS ${page_dir}/${f} VERBATIM)
    else()
      add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${page_dir}/${f} ${out}
                         DEPENDS ${page_dir}/${f})
    endif()
    list(APPEND page_out ${out})
  endforeach()
  add_custom_target(baize-web-page ALL DEPENDS ${page_out})
endfunction()
