# Build helpers shared by every folder.

option(VANTREL_SANITIZE "Build native code with AddressSanitizer and UBSan" ON)

if(NOT VANTREL_WIN32 AND VANTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for the fuzz targets; harmless for the unit tests.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(VANTREL_FUZZ ON)
  endif()
endif()

if(VANTREL_WIN32)
  # One file for the player: no libgcc, libstdc++ or winpthread DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The C library's own printf: it writes each call whole, so console lines of two threads never
  # interleave (mingw's replacement writes piece by piece).
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=0)
  set(VANTREL_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run)
endif()

function(vantrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# vantrel_unit_test(NAME n SOURCES ... [LIBS ...] [WIN32] [HOST])
#   Native: a sanitized gtest program. WIN32: also (or, with HOST, only) built for i686 and run under Wine;
#   HOST links the host image of the simulation, so the host's fixed addresses are valid in the test.
#   Every program links tests/support/SkipsFail.cpp: a test that skips itself fails.
function(vantrel_unit_test)
  cmake_parse_arguments(T "WIN32;HOST" "NAME" "SOURCES;LIBS" ${ARGN})
  if(VANTREL_WIN32)
    if(NOT T_WIN32 AND NOT T_HOST)
      return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/SkipsFail.cpp)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    if(T_HOST)
      # Ends without static destructors, as the game does with the mod loaded.
      target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HostTestMain.cpp)
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel_gtest_core simhost)
      vantrel_link_host_image(${T_NAME})
    else()
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel::gtest)
    endif()
    vantrel_warnings(${T_NAME})
    add_test(NAME win32.${T_NAME} COMMAND ${VANTREL_EMULATOR} $<TARGET_FILE:${T_NAME}>)
  else()
    if(T_HOST)
      return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/SkipsFail.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel::gtest)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    vantrel_warnings(${T_NAME})
    add_test(NAME native.${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(native.${T_NAME} PROPERTIES ENVIRONMENT "VANTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# vantrel_fuzz_target(NAME n SOURCES ... [LIBS ...] CORPUS dir [RUNS r])
#   A libFuzzer program. ctest replays its seed corpus and the crash inputs kept beside it
#   (regressions/), then runs a short search from a fixed seed; scripts/fuzz runs the long searches.
function(vantrel_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(VANTREL_WIN32 OR NOT VANTREL_FUZZ)
    return()
  endif()
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-check)
  add_test(NAME fuzz.${F_NAME}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      ${CMAKE_SOURCE_DIR}/scripts/run-fuzz $<TARGET_FILE:${F_NAME}> ${F_CORPUS}
      ${CMAKE_CURRENT_SOURCE_DIR}/regressions ${work} ${F_RUNS})
endfunction()

# vantrel_benchmark(NAME n SOURCES ... [LIBS ...]): a program printing "<name>: <ratio> (<ours> vs <peer>)".
# Built only in the unsanitized bench preset; scripts/bench runs every one of them.
function(vantrel_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(VANTREL_WIN32 OR VANTREL_SANITIZE)
    return()
  endif()
  add_executable(bench-${B_NAME} ${B_SOURCES})
  target_link_libraries(bench-${B_NAME} PRIVATE ${B_LIBS})
  set_target_properties(bench-${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# Lays the executable out like the host game: image base 0x400000 and an uninitialised,
# writable section over the host's range 0x401000-0x8A2000, with the program's own code above it.
function(vantrel_link_host_image target)
  set(script ${CMAKE_BINARY_DIR}/host-image.ld)
  if(NOT EXISTS ${script})
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/sim/make-linker-script ${script} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not write the host image linker script")
    endif()
  endif()
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/sim/host/HostImage.S)
  target_link_options(${target} PRIVATE -Wl,-T,${script} -Wl,--disable-dynamicbase -Wl,--image-base,0x400000)
endfunction()
