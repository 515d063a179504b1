// The program: the host starts first, then the main loop runs until the program ends.
#include "platform/host.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    host_start(argc, argv);
    vapora_main();
}
