# Shared settings of every target of ours.
function(kvx_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# kvx_module(<target> [DIR dir] LIBS ...): a static library of every .cpp/.h in the
# folder of the calling CMakeLists (or DIR); headers are included by their path from
# the repository root ("common/db/connection.h").
function(kvx_module target)
  cmake_parse_arguments(M "" "DIR" "LIBS;SOURCES" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.h)
  add_library(${target} STATIC ${_src} ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_LIBS})
  kvx_target_settings(${target})
  kvx_record_module(${target} ${M_DIR})
endfunction()

# kvx_record_module(<target> <dir> [FILES ...]): records for the include check
# (kvx_write_include_map) that <target> is built from every .cpp/.h of <dir>, or from the
# listed files of <dir> only.
function(kvx_record_module target dir)
  cmake_parse_arguments(R "" "" "FILES" ${ARGN})
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${dir})
  set(_files)
  foreach(_f IN LISTS R_FILES)
    get_filename_component(_f ${_f} ABSOLUTE BASE_DIR ${dir})
    file(RELATIVE_PATH _f ${dir} ${_f})
    list(APPEND _files ${_f})
  endforeach()
  list(JOIN _files "," _files)
  set_property(GLOBAL APPEND PROPERTY KVX_MODULES ${target})
  set_property(GLOBAL PROPERTY KVX_MODULE_DIR_${target} "${_rel}")
  set_property(GLOBAL PROPERTY KVX_MODULE_FILES_${target} "${_files}")
endfunction()

# Collects into <out> the kvx_ targets <target> links, directly or through them.
function(_kvx_link_closure target out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_libs ${_t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(_libs ${_t} LINK_LIBRARIES)
    endif()
    foreach(_l IN LISTS _libs)
      if(_l MATCHES "^kvx_" AND TARGET ${_l} AND NOT _l IN_LIST _seen)
        list(APPEND _seen ${_l})
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# Writes <build>/kvx-modules.txt after every target exists: one line per recorded target,
# "target<TAB>folder<TAB>files<TAB>linked kvx_ targets" (lists comma-separated, no files
# meaning the whole folder), and adds the test include_check, which holds each target's
# #include lines against its links.
function(kvx_write_include_map)
  get_property(_modules GLOBAL PROPERTY KVX_MODULES)
  set(_text "")
  foreach(_m IN LISTS _modules)
    get_property(_dir GLOBAL PROPERTY KVX_MODULE_DIR_${_m})
    get_property(_files GLOBAL PROPERTY KVX_MODULE_FILES_${_m})
    _kvx_link_closure(${_m} _links)
    list(JOIN _links "," _joined)
    string(APPEND _text "${_m}\t${_dir}\t${_files}\t${_joined}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/kvx-modules.txt "${_text}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME include_check
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-includes.py
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/kvx-modules.txt)
endfunction()

# kvx_tests(LIBS ...): one test executable per tst_*.cpp in the calling folder.
function(kvx_tests)
  cmake_parse_arguments(T "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    set(_exe ${_prefix}_${_name})
    add_executable(${_exe} ${_t} ${T_EXTRA})
    target_link_libraries(${_exe} PRIVATE ${T_LIBS} kvx_testsupport Qt6::Test)
    kvx_target_settings(${_exe})
    kvx_record_module(${_exe} ${CMAKE_CURRENT_SOURCE_DIR} FILES ${_t} ${T_EXTRA})
    add_test(NAME ${_exe} COMMAND ${_exe})
    set_tests_properties(${_exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVX_SOURCE_DIR=${PROJECT_SOURCE_DIR};KVX_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/support/fixtures"
      TIMEOUT 600)
  endforeach()
endfunction()

# Adds a subdirectory only when it has a CMakeLists.txt yet.
macro(kvx_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()
