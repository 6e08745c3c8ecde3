# vireon-ocr's modules: shared objects the program loads with dlopen only when a run needs
# them (recordings bring FFmpeg, a watch brings Qt), so a picture batch starts without
# either. A module carries its own copy of the engine's static libraries.

# Where the modules are built: beside vireon-ocr, where the program looks first, and where
# the test programs that run the command in process are built too.
set(VIREON_MODULE_DIR ${CMAKE_BINARY_DIR}/tools)

# vireon_load_on_need_module(TARGET SOURCES...): a module named TARGET.so (no "lib" prefix:
# it is no library to link against) that exports nothing but its entry function.
function(vireon_load_on_need_module target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VIREON_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The static libraries' symbols stay inside the module, so its engine never stands in
  # for the program's own.
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  vireon_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION lib/vireon)
  set_property(GLOBAL APPEND PROPERTY VIREON_LOAD_ON_NEED_MODULES ${target})
endfunction()

# Every static library of ours that goes into a module is built as position-independent
# code. Called once all targets exist.
function(_vireon_position_independent_from target)
  get_property(done GLOBAL PROPERTY _VIREON_PIC_SEEN)
  if(target IN_LIST done OR NOT TARGET ${target})
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _VIREON_PIC_SEEN ${target})
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # GCC would otherwise keep every function of a position-independent object open to
    # replacement by another shared object, and stop inlining calls to them within a file:
    # the engines' inner loops would slow down. Nothing of ours is ever replaced that way.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
  set(linked "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND linked ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND linked ${interface})
  endif()
  foreach(item IN LISTS linked)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT item MATCHES "^\\$<" AND TARGET ${item})
      _vireon_position_independent_from(${item})
    endif()
  endforeach()
endfunction()

function(vireon_finish_load_on_need_modules)
  get_property(modules GLOBAL PROPERTY VIREON_LOAD_ON_NEED_MODULES)
  foreach(module IN LISTS modules)
    _vireon_position_independent_from(${module})
  endforeach()
endfunction()
