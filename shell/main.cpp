#include "platform/host.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    host_start(argc, argv);
    vapora_main();
}
