if(PL_SANITIZE)
  set(PL_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  add_compile_options(${PL_SAN_FLAGS})
  add_link_options(${PL_SAN_FLAGS})
endif()
