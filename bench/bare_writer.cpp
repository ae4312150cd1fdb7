// The page command's baseline as a process of its own: reads a file whole and writes its bytes durably to another
// (`bare_writer SOURCE TARGET`), as a bare program would write a page it had made.
#include "durable.h"

#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() || !benchkit::durablewrite(argv[2], bytes.data(), bytes.size()) ? 1 : 0;
}
