# Unity batches of the test programs (GLYPHTIDE_UNITY_TESTS): the test
# sources of one folder compiled a batch at a time, so GoogleTest and the
# engine's headers are parsed once per batch instead of once per source.
# The batches include their sources by the path under the checkout, so
# ccache serves them to any clone. Every source in a tests/ folder joins
# its folder's batch, helpers too: file-local names differ within a folder.
# Sources with options or definitions of their own stay alone, as do those
# listed in testing/unity_alone.txt (their file-local names clash with a
# neighbour's). A batch of 48 sources parses the common headers a quarter
# as often as one of 12 and stays within 1.5 GB at -O0.

option(GLYPHTIDE_UNITY_TESTS "Compile the test programs' test sources in batches" OFF)
set(GLYPHTIDE_UNITY_BATCH 48 CACHE STRING "Test sources per unity batch")

# Writes the batch in text (within glyphtide_unity) with its options.
macro(glyphtide_unity_batch)
  set(batch ${out}/batch_${index}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
  list(APPEND batches ${batch})
  if(batch_options)
    set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${batch_options}")
  endif()
  math(EXPR index "${index} + 1")
endmacro()

# glyphtide_unity(<target>)
# Replaces the target's test sources by batch files of up to
# GLYPHTIDE_UNITY_BATCH sources of one folder with the same options.
function(glyphtide_unity target)
  file(STRINGS ${PROJECT_SOURCE_DIR}/testing/unity_alone.txt unity_alone REGEX "^[^#]")
  get_target_property(sources ${target} SOURCES)
  set(kept "")
  set(batches "")
  set(count 0)
  set(folder "")
  set(text "")
  set(index 0)
  set(batch_options "")
  set(out ${PROJECT_BINARY_DIR}/unity/${target})
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    list(FIND unity_alone ${relative} alone_index)
    if(NOT relative MATCHES "/tests/[^/]*\\.cpp$" OR relative MATCHES "^\\.\\./" OR definitions OR options
       OR NOT alone_index EQUAL -1)
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(this_folder ${relative} DIRECTORY)
    if(count GREATER_EQUAL GLYPHTIDE_UNITY_BATCH OR NOT this_folder STREQUAL folder)
      if(count GREATER 0)
        glyphtide_unity_batch()
      endif()
      set(text "")
      set(count 0)
      set(folder ${this_folder})
    endif()
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count GREATER 0)
    glyphtide_unity_batch()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# glyphtide_unity_tests(<folder>)
# Batches every executable target of the folder and of the folders below it,
# but those whose property GLYPHTIDE_SOURCES_ALONE is set (the shell's test
# programs, which no other build compiles source by source).
function(glyphtide_unity_tests folder)
  if(NOT GLYPHTIDE_UNITY_TESTS)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(alone ${target} GLYPHTIDE_SOURCES_ALONE)
    if(type STREQUAL "EXECUTABLE" AND NOT alone)
      glyphtide_unity(${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    glyphtide_unity_tests(${subfolder})
  endforeach()
endfunction()
