# Every target of the project gets the same warnings and, when asked, the
# sanitizers or the fuzzing instrumentation.
add_compile_options(-Wall -Wextra)
if(NELD_WERROR)
  add_compile_options(-Werror)
endif()
if(NELD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
# Coverage for libFuzzer on everything; the fuzz targets add libFuzzer itself.
if(NELD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
