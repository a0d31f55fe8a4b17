#include <cstdio>

int main() {
    std::puts("korvex");
    return 0;
}
