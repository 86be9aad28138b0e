# Compiling several small files as one (a batch) reads their shared headers
# once, not once a file. kwbatches (cmake/kwbatches.cpp) forms the batches of
# a target so that no file's own names, using-directives or macros can change
# what another file of its batch means; a file that could is compiled alone.
# The scan reruns whenever a batched file or a project header it read
# changes (each is a configure dependency), so the batches always hold for
# the code being built.
set(KW_BATCHES_DIR ${CMAKE_BINARY_DIR}/batches)
set(KW_BATCHES_TOOL ${KW_BATCHES_DIR}/kwbatches)
if(NOT EXISTS ${KW_BATCHES_TOOL} OR ${CMAKE_CURRENT_LIST_DIR}/kwbatches.cpp IS_NEWER_THAN ${KW_BATCHES_TOOL})
  file(MAKE_DIRECTORY ${KW_BATCHES_DIR})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O1 ${CMAKE_CURRENT_LIST_DIR}/kwbatches.cpp
                          -o ${KW_BATCHES_TOOL}
                  RESULT_VARIABLE kwbatches_result ERROR_VARIABLE kwbatches_error)
  if(kwbatches_result)
    message(FATAL_ERROR "Building kwbatches failed:\n${kwbatches_error}")
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kwbatches.cpp)

# kw_compile_in_batches(<target> <most files a batch> [BY_FOLDER])
# BY_FOLDER: only files of one folder share a batch (they share its headers).
# Call it after every source of the target is added.
function(kw_compile_in_batches target most)
  cmake_parse_arguments(ARG "BY_FOLDER" "" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  set(listed "")
  set(scanned "")
  foreach(src ${sources})
    get_source_file_property(generated ${src} GENERATED)
    if(generated OR NOT src MATCHES "\\.cpp$" OR NOT IS_ABSOLUTE ${src})
      continue()
    endif()
    # A file with compile options of its own keeps them: it compiles alone.
    get_source_file_property(own_options ${src} COMPILE_OPTIONS)
    if(own_options)
      continue()
    endif()
    set(group all)
    if(ARG_BY_FOLDER)
      get_filename_component(group ${src} DIRECTORY)
    endif()
    string(APPEND listed "${group}\t${src}\n")
    list(APPEND scanned ${src})
  endforeach()
  file(WRITE ${KW_BATCHES_DIR}/${target}.sources "${listed}")
  execute_process(COMMAND ${KW_BATCHES_TOOL} ${target} ${most} ${KW_BATCHES_DIR} ${KW_BATCHES_DIR}/${target}.cmake
                          ${KW_BATCHES_DIR}/${target}.sources ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated
                  RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "kwbatches failed for ${target}")
  endif()
  include(${KW_BATCHES_DIR}/${target}.cmake)
  # The batched files stay in the target (for editors) but compile only
  # inside their batch.
  set_source_files_properties(${KW_BATCHED_SOURCES} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${KW_BATCH_FILES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scanned} ${KW_BATCH_HEADERS})
  # gcc takes a batched file for a header and so warns of every type of an
  # unnamed namespace that another of that file's types uses.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
