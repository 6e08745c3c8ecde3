# -DVIREON_FUZZ=ON builds the libFuzzer targets in fuzz/. It needs clang: every library is
# then compiled with coverage instrumentation for the fuzzer and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so the tests of such a build run sanitized as well.
option(VIREON_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VIREON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VIREON_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
