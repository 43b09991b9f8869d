# The game's library tests compiled to WebAssembly and run under node: one program per test folder, on
# GoogleTest built here from the host's sources. Files that need a native backend (SQLite, the GL
# renderer, the program's commands) stay out. The headless services the tests start run the simulated
# ads on a thread, so these builds (unlike the page) have threads, from a pool made at start. Files are
# the host's own (NODERAWFS), so fixtures are found.
add_library(ws_page_game_threads STATIC ${WS_PAGE_LIBRARY_SOURCES})
target_include_directories(ws_page_game_threads PUBLIC ${WS_PAGE_INCLUDES})
target_include_directories(ws_page_game_threads SYSTEM PUBLIC ${WS_HOST_HEADERS} ${WS_HOST_HEADERS}/stb)
target_compile_options(ws_page_game_threads PUBLIC ${WS_PAGE_FLAGS} -pthread)
target_compile_definitions(ws_page_game_threads PUBLIC WS_VERSION="page")

set(WS_GTEST_SRC /usr/src/googletest)
if(NOT EXISTS ${WS_GTEST_SRC}/googletest/src/gtest-all.cc)
  message(FATAL_ERROR "${WS_GTEST_SRC} is missing: scripts/bootstrap installs googletest")
endif()
add_library(ws_page_gtest STATIC ${WS_GTEST_SRC}/googletest/src/gtest-all.cc ${WS_GTEST_SRC}/googlemock/src/gmock-all.cc)
target_include_directories(ws_page_gtest SYSTEM PUBLIC ${WS_GTEST_SRC}/googletest/include ${WS_GTEST_SRC}/googlemock/include)
target_include_directories(ws_page_gtest PRIVATE ${WS_GTEST_SRC}/googletest ${WS_GTEST_SRC}/googlemock)
target_compile_options(ws_page_gtest PRIVATE -fexceptions -pthread)


enable_testing()
find_program(WS_NODE node REQUIRED)
set(WS_PAGE_TEST_FOLDERS core platform flow motion objects ui persistence audio ads content)
foreach(folder ${WS_PAGE_TEST_FOLDERS})
  file(GLOB sources CONFIGURE_DEPENDS ${WS_ROOT}/tests/${folder}/*.cpp)
  # The SQLite store and the program's commands: native only.
  list(FILTER sources EXCLUDE REGEX ".*/(SqliteStoreTest|LooksTest)\\.cpp$")
  if(NOT sources)
    continue()
  endif()
  add_executable(page_tests_${folder} ${sources} ${WS_ROOT}/tests/support/TestMain.cpp)
  target_link_libraries(page_tests_${folder} PRIVATE ws_page_game_threads ws_page_gtest)
  target_include_directories(page_tests_${folder} PRIVATE ${WS_ROOT}/tests)
  target_compile_definitions(page_tests_${folder} PRIVATE WS_FIXTURES_DIR="${WS_ROOT}/tests/fixtures" WS_LEVELS_DIR="${WS_ROOT}/levels")
  target_link_options(page_tests_${folder} PRIVATE -fexceptions -pthread -sPTHREAD_POOL_SIZE=8 -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=node,worker)
  set_target_properties(page_tests_${folder} PROPERTIES SUFFIX ".js")
  # Under node there is no /proc/self/exe, so the data lookup's own program path and the music found
  # through it are the native tests' to check.
  set(filter "")
  if(folder STREQUAL "content")
    set(filter "--gtest_filter=-ExecutablePathTest.*:MusicFilesTest.*")
  endif()
  add_test(NAME page_tests_${folder} COMMAND ${WS_NODE} --no-experimental-fetch $<TARGET_FILE:page_tests_${folder}> ${filter})
endforeach()
