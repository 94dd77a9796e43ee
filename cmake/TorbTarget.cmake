# Language standard and warnings for every target of the project.
function(torb_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                         -ffunction-sections -fdata-sections)
  # GCC 12, optimising, reports -Wrestrict inside libstdc++'s std::string
  # (char_traits::copy under operator+, insert and replace) for calls that
  # cannot overlap, with sizes past any memory (GCC bug 105329). It is the
  # compiler's error, not this code's, so that one warning is off for that
  # compiler only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Gives target the headers of the src/ folders named, included as
# "folder/header.h" (a subfolder such as platform/terminal as
# "platform/terminal/header.h"). Each folder has its own include directory
# in the build tree, include/<folder>/ (include/platform_terminal/ for a
# subfolder), holding nothing but the link <folder> -> src/<folder>: a
# target sees a folder's headers only when it is given that directory,
# which the folder's library passes on to what links it. So the build
# refuses an include of a library a target does not link (directly or
# through the PUBLIC links of what it links).
function(torb_headers target scope)
  foreach(folder ${ARGN})
    string(REPLACE "/" "_" name ${folder})
    set(dir ${PROJECT_BINARY_DIR}/include/${name})
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${dir})
  endforeach()
endfunction()

# A subsystem library from the .cpp files of its folder (a folder of src/,
# or a subfolder of src/platform/), with the headers of that folder and of
# the libraries it links.
function(torb_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    torb_headers(${name} INTERFACE ${folder})
    target_compile_features(${name} INTERFACE cxx_std_20)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  else()
    torb_target(${name})
    torb_headers(${name} PUBLIC ${folder})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
endfunction()

# A target of the tests (an executable, a helper, the fakes): as
# torb_target, but compiled at -Og, which builds far quicker than the
# program's -O2 and still runs the tests at a good pace, and, where the
# build type gives debug information, with line tables only (-g1): enough
# for a backtrace or a sanitizer's report to name the line, at a fraction
# of the cost of full debug information for GoogleTest's templates. The
# program's own libraries, which the tests link, keep the build type's
# optimisation and debug information.
function(torb_test_target target)
  torb_target(${target})
  target_compile_options(${target} PRIVATE -Og $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endfunction()

# The headers almost every test file includes, precompiled once (for
# torb_test_support, tests/support/) and reused by every GoogleTest
# executable.
set(TORB_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <array> <cstdint> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <sstream> <string> <string_view>
    <utility> <vector>)

# A GoogleTest executable from the *_test.cpp files of a tests/ folder.
function(torb_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  torb_test_target(${name})
  target_precompile_headers(${name} REUSE_FROM torb_test_support)
  target_link_libraries(${name} PRIVATE ${T_LIBS} torb_test_support GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)
endfunction()
