# Sourced by test.sh --sanitize and fuzz.sh: the one sanitizer build (clang 16, ASan + UBSan, in
# build-asan/) that serves both the sanitizer test run and the libFuzzer harnesses, so CI compiles
# nothing twice. Every library carries libFuzzer's coverage instrumentation; only the harnesses
# link libFuzzer itself. Clang 16: clang 14 cannot capture structured bindings in lambdas, nor
# build coroutines with both ASan and coverage.
# Needs $root; sets sanitize_build and sanitize_args.
source "$root/scripts/packages.sh"
pondrix_install_packages sanitize clang-16 libclang-rt-16-dev lld
sanitize_build=$root/build-asan
# Asserts on, light optimisation: the sanitizers stay exact and the level searches stay quick.
# Line tables only (-g1): enough for the sanitizers' stack traces, and a fraction of the cost of
# full debug info.
sanitize_args=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16
  -DPONDRIX_SANITIZE=ON -DPONDRIX_FUZZ=ON -DPONDRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
