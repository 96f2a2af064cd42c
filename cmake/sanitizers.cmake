# With QUORVELL_SANITIZE every target, programs included, is built with ASan and UBSan, so the
# end-to-end suites exercise the same instrumented code as the unit tests.
# The vptr check stays off: WebKitGTK's JavaScriptCore is built without RTTI and releases its
# shared_ptr objects through our instrumented copies of the standard library's inline code, which
# the check then reports as objects of the wrong type, ending the desktop shell mid-run.
if(QUORVELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()
