// Linked into every executable of the sanitizer build (VAPORA_SANITIZE=ON); those built with
// VAPORA_EXIT_LEAK_CHECK also get the link options -Wl,--wrap=_Exit -Wl,--wrap=execv.
//
// The sanitizers' default options make every report fatal, with a status that no end of the
// program uses, so a test that looks at the status cannot mistake a report for a planned end.
// LeakSanitizer checks only at a normal exit; the program's ends (program_exit, the replay
// driver's end of script) leave through std::_Exit and the restart through execv, so without the
// wrappers below no leak would ever be reported.
#include <sanitizer/lsan_interface.h>

namespace {
constexpr int sanitizerReportStatus = 86; // not among the program's or the driver's statuses
}

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:halt_on_error=1:exitcode=86:abort_on_error=0:"
           "detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:exitcode=86";
}

const char* __lsan_default_options() {
    return "exitcode=86";
}

#if defined(VAPORA_EXIT_LEAK_CHECK)
[[noreturn]] void __real__Exit(int status);
int __real_execv(const char* path, char* const argv[]);

// Everything the process allocated is still reachable from its globals and its stack here, or
// it was freed; anything else is a leak and ends the process with the report's status.
[[noreturn]] void __wrap__Exit(int status) {
    if (__lsan_do_recoverable_leak_check() != 0) __real__Exit(sanitizerReportStatus);
    __real__Exit(status);
}

int __wrap_execv(const char* path, char* const argv[]) {
    if (__lsan_do_recoverable_leak_check() != 0) __real__Exit(sanitizerReportStatus);
    return __real_execv(path, argv);
}
#endif

} // extern "C"
