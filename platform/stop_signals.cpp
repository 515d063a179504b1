/*
 * Keeps the first stop signal in a flag that the program polls, and later lets the process die of
 * a signal by its default action. The handler only stores a number, which is all that is safe at
 * an arbitrary moment.
 */
#include "platform/stop_signals.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void note_stop_signal(int signalNumber) {
    if (caughtSignal == 0) caughtSignal = signalNumber;
}

} // namespace

void stop_signals_catch() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    stop_signals_catch_these(signals, 4);
}

void stop_signals_catch_these(const int* signals, int count) {
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < count; ++i)
        sigaction(signals[i], &action, nullptr);
}

int stop_signal_caught() {
    return caughtSignal;
}

void stop_signal_end(int signalNumber) {
    const struct rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signalNumber, SIG_DFL);
    sigset_t only {};
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    // While blocked, the raised signal would stay pending and the process would go on to _Exit.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber); // where the default action does not end the process
}
