# kvr_folder_library(<target> [QT] [DEPS ...])
# One static library per source folder; its sources are every .cpp of the folder.
function(kvr_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    add_library(${target} STATIC ${_src} ${_hdr})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    # A folder that holds only headers so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kvr_test_suite(<name> [GUI] DEPS ...)
# One test program per tests/ folder, from every .cpp in it. GUI suites get a
# QApplication in their main; the others run headless. Suites named in
# KVR_DECIMAL_COMMA_SUITES also run under a decimal-comma locale.
function(kvr_test_suite name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_src})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE kvr_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE kvr_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KVR_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # The suites of readers and writers run a second time under a locale whose
  # decimal separator is the comma (the test main puts it in place and fails
  # when it is missing): numbers in files and codes keep the full stop.
  # Qt and the OpenGL driver keep allocations to the end: no leak check for
  # the windowed suites, in their plain and decimal-comma runs alike.
  set(_sanitizer_env "")
  set(_comma_env "KVR_TEST_DECIMAL_COMMA_LOCALE=de_DE.UTF-8")
  if(KVR_SANITIZE AND ARG_GUI)
    set(_sanitizer_env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
    list(APPEND _comma_env "${_sanitizer_env}")
  endif()
  if(name IN_LIST KVR_DECIMAL_COMMA_SUITES)
    set(_comma_labels decimal_comma)
    if(ARG_GUI)
      list(APPEND _comma_labels gui)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_SUFFIX ".decimal_comma"
                         PROPERTIES TIMEOUT 300 LABELS "${_comma_labels}"
                         ENVIRONMENT "${_comma_env}")
  endif()
  # The windowed suites carry the label "gui" (ctest -L gui runs just them,
  # e.g. many times over to find a test that fails at random).
  set(_label_props "")
  if(ARG_GUI)
    set(_label_props LABELS gui)
  endif()
  if(KVR_SANITIZE AND ARG_GUI)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300 ${_label_props}
                         ENVIRONMENT "${_sanitizer_env}")
  elseif(KVR_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60 ${_label_props})
  endif()
endfunction()
