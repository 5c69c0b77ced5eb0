# The Debian package, made by the package_deb test (cpack) and checked by package_tests: in
# builds that ship (optimised, not instrumented), the cross build's included.
if(LUMBORA_SANITIZE OR LUMBORA_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()

add_test(NAME package_deb
         COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -G DEB
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(package_deb PROPERTIES FIXTURES_SETUP lumbora_deb LABELS package TIMEOUT 300)

add_executable(package_tests ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp)
lumbora_warnings(package_tests)
lumbora_test_build(package_tests)
target_link_libraries(package_tests PRIVATE lumbora_test_support GTest::gtest_main)
target_compile_definitions(package_tests PRIVATE LUMBORA_DEB_FILE="${LUMBORA_DEB_FILE}"
                           LUMBORA_DEB_ARCH="${LUMBORA_DEB_ARCH}" LUMBORA_VERSION="${PROJECT_VERSION}")
add_dependencies(package_tests lumbora lumbora_resources)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  lumbora_emulated_self(package_tests)
endif()
gtest_discover_tests(package_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS package TIMEOUT 300 FIXTURES_REQUIRED lumbora_deb)
