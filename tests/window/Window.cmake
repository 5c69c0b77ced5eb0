# Tests that need a real window. They run under Xvfb (xvfb-run -a) and are left out of the
# sanitizer run: the GL stack under Xvfb is not ours to instrument. They hold the "xvfb" lock:
# xvfb-run -a picks its display number racily when two start at once.
set(LUMBORA_XVFB xvfb-run -a -s "-screen 0 1280x1024x24")

# The same script in a window and headless gives screenshots that match closely.
add_test(NAME window_matches_headless
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/window_vs_headless.sh
                 "${LUMBORA_TEST_EMULATOR} $<TARGET_FILE:lumbora>"
                 ${CMAKE_CURRENT_SOURCE_DIR}/window/compare.script
                 ${CMAKE_CURRENT_BINARY_DIR}/window-compare)
set_tests_properties(window_matches_headless PROPERTIES LABELS "window;nosanitize" TIMEOUT 120
                     RESOURCE_LOCK xvfb)

# SDL events sent to a real window reach the tree as touches, wheel turns, keys and exit.
file(GLOB WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
if(WINDOW_TEST_SOURCES)
  add_executable(window_tests ${WINDOW_TEST_SOURCES})
  lumbora_warnings(window_tests)
  target_link_libraries(window_tests PRIVATE lumbora_engine SDL2::SDL2 lumbora_test_support
                                             GTest::gtest_main)
  add_test(NAME window_input COMMAND ${LUMBORA_XVFB} ${CMAKE_CROSSCOMPILING_EMULATOR}
                                     $<TARGET_FILE:window_tests>)
  set_tests_properties(window_input PROPERTIES LABELS "window;nosanitize" TIMEOUT 120
                     RESOURCE_LOCK xvfb)
endif()

# The device takes the size the window system gives the window (a window manager that
# maximises every window; a compositor at scale 2, where the window has twice as many pixels
# as units) and draws at the window's own pixels.
foreach(how maximised high-density)
  add_test(NAME window_takes_the_screen_${how}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/screen_size.sh
                   "${LUMBORA_TEST_EMULATOR} $<TARGET_FILE:lumbora>"
                   ${CMAKE_CURRENT_BINARY_DIR}/window-screen-${how} ${how})
  set_tests_properties(window_takes_the_screen_${how} PROPERTIES LABELS "window;nosanitize"
                       TIMEOUT 120 RESOURCE_LOCK xvfb)
endforeach()

# On a 2:1 and a 20:9 screen, in a window the window manager gives the whole screen: the
# screens hang from the top edge and stand on the bottom edge, their lists between.
foreach(size 720x1440 1080x2400)
  add_test(NAME window_screen_edges_${size}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/screen_edges.sh
                   "${LUMBORA_TEST_EMULATOR} $<TARGET_FILE:lumbora>"
                   "${LUMBORA_TEST_EMULATOR} $<TARGET_FILE:lumbora_check_layout>"
                   ${LUMBORA_RESOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/screens/screen_edges.script
                   ${CMAKE_CURRENT_BINARY_DIR}/window-screen-edges-${size} ${size})
  set_tests_properties(window_screen_edges_${size} PROPERTIES LABELS "window;nosanitize"
                       TIMEOUT 120 RESOURCE_LOCK xvfb)
endforeach()
