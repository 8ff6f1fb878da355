# The code the stub is built from runs without C++ exceptions in every
# build, so the code tested natively is the code the stub runs: failures
# travel as return values, and a failed small allocation ends in the one
# out-of-memory routine (core/out_of_memory.h).
function(kvx_without_exceptions target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
endfunction()
