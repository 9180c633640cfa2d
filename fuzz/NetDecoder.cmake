# The room protocol's libFuzzer harness (RH_FUZZ=ON, clang); seeds in fuzz/corpus/net_decoder/.
if(RH_FUZZ)
  add_executable(fuzz_net_decoder ${CMAKE_CURRENT_LIST_DIR}/net_decoder.cpp)
  target_link_libraries(fuzz_net_decoder PRIVATE rh_server rh_bots rh_warnings)
  target_link_options(fuzz_net_decoder PRIVATE -fsanitize=fuzzer)
endif()
