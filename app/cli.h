#pragma once
// The acp command line: the desktop (no arguments), `run --script`, `demo-db`.
namespace acp {
int runCli(int argc, char** argv);
}  // namespace acp
