# SPDX-License-Identifier: MIT
# Writes the page's data set bundle (baize-web.data): one line of JSON naming the files and
# their sizes, [["ROULETTE.EGC", 36556], ...], then the files' bytes in that order. The page
# fetches it while it loads and writes the files onto drive C: with the player's own
# (baize-page.js, "The start").
# Usage: cmake -DDATASET=DIR -DFILES="A;B;..." -DOUT=FILE -P web_data.cmake
set(index "")
set(parts "")
foreach(f ${FILES})
  file(SIZE ${DATASET}/${f} size)
  if(index)
    string(APPEND index ",")
  endif()
  string(APPEND index "[\"${f}\",${size}]")
  list(APPEND parts ${DATASET}/${f})
endforeach()
file(WRITE ${OUT}.index "[${index}]\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${OUT}.index ${parts}
                OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${OUT}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.index)
