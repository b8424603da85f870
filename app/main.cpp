/*
 * Passes the arguments to runCli and returns its exit status.
 */
#include "app/cli.h"

int main(int argc, char** argv) {
    return acp::runCli(argc, argv);
}
