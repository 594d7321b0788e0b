// A console tool of the end-to-end scenarios: a program other than quorv that crashes. It reads through a
// null pointer with no handler of its own, so Wine reports the fault as unhandled, as it does for any
// program quorv starts (they write to the same log).
//   fault-program.exe

#include <cstdio>

int wmain() {
    std::printf("fault-program: reading through a null pointer\n");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    return *nowhere;
}
