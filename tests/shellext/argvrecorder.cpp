// Stands in for the program in the file-manager entry tests: writes every argument it was started
// with to standard output, each followed by a NUL, so that any name can be compared exactly.
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
    return 0;
}
