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
  # The windowed suites carry a label with "gui" in it (ctest -L gui runs just
  # them, e.g. many times over to find a test that fails at random); their
  # decimal-comma runs carry "decimal_comma_gui", which -L gui and
  # -L decimal_comma both take. Every property here holds one value: the
  # discovery script splits a value holding a list into several arguments.
  # Qt and the OpenGL driver keep allocations to the end: the windowed test
  # programs turn the leak check off themselves (tests/support/TestMain.cpp).
  if(ARG_GUI)
    set_property(GLOBAL APPEND PROPERTY KVR_GUI_SUITES ${name})
  endif()
  set(_timeout 60)
  if(KVR_SANITIZE)
    set(_timeout 300)
  endif()
  if(name IN_LIST KVR_DECIMAL_COMMA_SUITES)
    set_property(GLOBAL APPEND PROPERTY KVR_COMMA_SUITES ${name})
    if(ARG_GUI)
      set(_comma_label decimal_comma_gui)
    else()
      set(_comma_label decimal_comma)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_SUFFIX ".decimal_comma"
                         PROPERTIES TIMEOUT 300 LABELS ${_comma_label}
                         ENVIRONMENT "KVR_TEST_DECIMAL_COMMA_LOCALE=de_DE.UTF-8")
  endif()
  if(ARG_GUI)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${_timeout} LABELS gui)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${_timeout})
  endif()
endfunction()
