if(PL_SANITIZE)
  set(PL_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  add_compile_options(${PL_SAN_FLAGS})
  add_link_options(${PL_SAN_FLAGS})
endif()

# The fuzz configuration instruments everything for libFuzzer and the
# sanitizers; the fuzz targets add the fuzzer's main at link time.
if(PL_FUZZ)
  set(PL_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
  add_compile_options(${PL_FUZZ_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
