// Loses memory on purpose: the leak checker must report it despite the Qt suppressions.
#include <cstdio>

namespace {
int* volatile lost = nullptr;
}

int main() {
    lost = new int[64];
    lost = nullptr;
    std::puts("leaked 256 bytes");
    return 0;
}
