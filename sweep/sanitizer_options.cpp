// The address sanitizer's settings for a sweep program, linked into each one
// (sweep/CMakeLists.txt). Of where a block was allocated or freed, a case keeps only the innermost
// call: storing a whole stack for every allocation writes the sanitizer's stack table, whose pages
// each case's child then copies from the sweep, about a tenth of a case's time. Every fault is
// still found and reported with the whole stack where it happens; for one case, `--case NAME`
// with ASAN_OPTIONS=malloc_context_size=30 gives the whole stacks of its allocation and release.
// The server sweep's read probe (sweep/row_probe.h) sets a SIGSEGV handler of its own, which the
// sanitizer takes only when allowed; any other fault still reaches the sanitizer's handler.
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=1:allow_user_segv_handler=1";
}
