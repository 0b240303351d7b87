# Unity builds of the engine and shell libraries (GLYPHTIDE_UNITY): their
# sources compiled in batches of one folder, so the common headers are
# parsed once per batch. The batches include the sources by their path
# under the checkout, so ccache serves them to any clone. The optimised
# user build compiles every source alone and so keeps their includes honest.

option(GLYPHTIDE_UNITY "Compile the engine and shell libraries in batches" OFF)
set(GLYPHTIDE_UNITY_BATCH 12 CACHE STRING "Sources per unity batch")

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
# Replaces the target's C++ sources under the checkout by batch files of
# up to GLYPHTIDE_UNITY_BATCH sources of one folder and the same compile
# options (a batch carries its sources' options). Sources with their own
# compile definitions, and those marked GLYPHTIDE_ALONE, stay alone.
function(glyphtide_unity target)
  if(NOT GLYPHTIDE_UNITY)
    return()
  endif()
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
    get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} GLYPHTIDE_ALONE)
    string(FIND ${path} ${PROJECT_BINARY_DIR}/ generated)
    if(NOT relative MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\./" OR generated EQUAL 0 OR definitions OR alone)
      list(APPEND kept ${source})
      continue()
    endif()
    if(NOT options)
      set(options "")
    endif()
    get_filename_component(this_folder ${relative} DIRECTORY)
    if(count GREATER_EQUAL GLYPHTIDE_UNITY_BATCH OR NOT this_folder STREQUAL folder
       OR NOT "${options}" STREQUAL "${batch_options}")
      if(count GREATER 0)
        glyphtide_unity_batch()
      endif()
      set(text "")
      set(count 0)
      set(folder ${this_folder})
      set(batch_options "${options}")
    endif()
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count GREATER 0)
    glyphtide_unity_batch()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()
