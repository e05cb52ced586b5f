// Writes a well-formed sample image: make_sample_image FILE [RECORDS]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "sample/sample_image.h"

int main(int argc, char** argv)
{
    // Status 64 stands for a wrong command line, 1 for a file that could not be opened or written.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_sample_image FILE [RECORDS]\n");
        return 64;
    }
    const unsigned long records = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : sample::kSampleRecords;
    const auto image = sample::MakeImage(static_cast<std::uint32_t>(records));
    // The deleter closes the file on either return below; unique_ptr does not call it when fopen
    // gave null.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(argv[1], "wb"), &std::fclose);
    if (file == nullptr || std::fwrite(image.data(), 1, image.size(), file.get()) != image.size()) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
