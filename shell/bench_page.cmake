# cmake -DSOURCE=<page directory> -DTARGET=<directory> -P bench_page.cmake
# Copies the page and makes it report its load event on the console, for bench/desktop-start.sh.
file(REMOVE_RECURSE ${TARGET})
file(COPY ${SOURCE}/ DESTINATION ${TARGET})
file(READ ${TARGET}/index.html page)
set(reporter "<script>addEventListener('load', () => console.log('QUORVELL-BENCH load'))</script>")
string(REPLACE "</head>" "${reporter}</head>" page "${page}")
file(WRITE ${TARGET}/index.html "${page}")
