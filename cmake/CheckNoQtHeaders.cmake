# cmake -DROOT=<source dir> -DFOLDERS=<folder;...> -P CheckNoQtHeaders.cmake
# Fails when a source or header directly in one of the folders, or in its
# tests/ folder, includes a Qt header: the engine stays free of the toolkit.
set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp
                  ${ROOT}/${folder}/tests/*.h ${ROOT}/${folder}/tests/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*|qt[A-Za-z0-9_]*\\.h)([/>\"])")
    if(lines)
      list(APPEND found "${file}: ${lines}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" report)
  message(FATAL_ERROR "Qt headers in engine folders:\n${report}")
endif()
