# quorvell_warnings(target): the warning set every target of ours compiles clean with.
function(quorvell_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
  if(QUORVELL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
option(QUORVELL_WERROR "Treat warnings as errors" ON)
