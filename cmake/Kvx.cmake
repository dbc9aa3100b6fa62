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
