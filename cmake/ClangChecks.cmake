# The clang build: sanitizers that stop on the first report, and libFuzzer coverage for the fuzz
# targets in tests/fuzz. Included only when the compiler is clang.
option(TUK_FUZZ "Build the libFuzzer targets (clang only)" ON)

if(TUK_SANITIZE)
    # Every check stops the program, except the pointer-overflow check: it stays recoverable so
    # that tests/support/ubsan.supp can silence RapidJSON's known report. UBSAN_OPTIONS
    # halt_on_error=1 still stops on any pointer-overflow report the file does not name.
    add_compile_options(-fno-sanitize-recover=all -fsanitize-recover=pointer-overflow)
    # Clang 14 cannot compile coroutines with the function-type check ("Cannot represent a
    # difference across sections"); the gcc build has no such check either.
    add_compile_options(-fno-sanitize=function)
endif()

# Coverage feedback for the libraries the fuzz targets reach; the targets themselves link the
# libFuzzer driver (tests/fuzz/CMakeLists.txt).
function(tuk_add_fuzz_coverage)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
endfunction()
