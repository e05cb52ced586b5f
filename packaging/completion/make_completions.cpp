// Writes neld's completions for bash, zsh and fish from the command line neld
// itself builds: make_completions BASH_FILE ZSH_FILE FISH_FILE
#include <cstdio>
#include <string>

#include "packaging/completion/command_line_model.h"
#include "res/icon/write_file.h"

namespace {

int Write(const char* path, const std::string& script)
{
    return res::WriteGeneratedFile(path, std::vector<std::uint8_t>(script.begin(), script.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_completions BASH_FILE ZSH_FILE FISH_FILE\n");
        return 2;
    }
    const completion::Model model = completion::DescribeNeld();
    if (model.commands.empty()) {
        std::fprintf(stderr, "make_completions: neld's command line has no command\n");
        return 1;
    }
    const int bash = Write(argv[1], completion::BashScript(model));
    const int zsh = Write(argv[2], completion::ZshScript(model));
    const int fish = Write(argv[3], completion::FishScript(model));
    return bash != 0 || zsh != 0 || fish != 0 ? 1 : 0;
}
