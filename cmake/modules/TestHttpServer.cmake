# cpp-httplib for the tests' local HTTP servers. Debian ships it as a compiled library whose ABI
# depends on its feature defines, so it is taken from pkg-config (which carries them) and never as
# a bare header.
if(ZAVRIK_BUILD_TESTS)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(zavrik_test_httplib INTERFACE)
  target_link_libraries(zavrik_test_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
endif()
