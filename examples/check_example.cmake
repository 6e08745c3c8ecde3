# Reads the example screenshot with vireon-ocr and compares the text with what was drawn.
# ENGINE, when set, picks the engine; otherwise the program's default reads it.
set(engine_arguments)
if(DEFINED ENGINE)
  set(engine_arguments --engine ${ENGINE})
endif()
execute_process(
  COMMAND ${PROGRAM} ${engine_arguments} --font ${FONT} ${IMAGE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE text
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vireon-ocr exited with ${status}: ${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT text STREQUAL expected)
  message(FATAL_ERROR "The example read as:\n${text}\nbut was drawn as:\n${expected}")
endif()
message(STATUS "The example read as drawn:\n${text}")
