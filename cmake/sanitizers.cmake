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

# With QUORVELL_SANITIZE_THREAD every target is built with ThreadSanitizer instead; it cannot be
# combined with AddressSanitizer. Only the tests labelled "threads" are meant to run in that build.
option(QUORVELL_SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
if(QUORVELL_SANITIZE_THREAD)
  if(QUORVELL_SANITIZE)
    message(FATAL_ERROR "QUORVELL_SANITIZE and QUORVELL_SANITIZE_THREAD cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
