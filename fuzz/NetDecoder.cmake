# The room protocol's libFuzzer harness (RH_FUZZ=ON, clang); seeds in fuzz/corpus/net_decoder/.
# With the fuzz folder's rh_fuzzer it is one more of its harnesses; on its own it builds alike.
if(RH_FUZZ)
  if(COMMAND rh_fuzzer)
    rh_fuzzer(fuzz_net_decoder ${CMAKE_CURRENT_LIST_DIR}/net_decoder.cpp rh_server rh_bots)
  else()
    add_executable(fuzz_net_decoder ${CMAKE_CURRENT_LIST_DIR}/net_decoder.cpp)
    target_link_libraries(fuzz_net_decoder PRIVATE rh_server rh_bots rh_warnings)
    target_link_options(fuzz_net_decoder PRIVATE -fsanitize=fuzzer)
  endif()
  if(TARGET fuzzers)
    add_dependencies(fuzzers fuzz_net_decoder)
  endif()
endif()
