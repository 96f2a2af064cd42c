# With QUORVELL_SANITIZE every target, programs included, is built with ASan and UBSan, so the
# end-to-end suites exercise the same instrumented code as the unit tests.
if(QUORVELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
