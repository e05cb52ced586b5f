#include <fstream>

#include "host/files.h"
#include "host/windows/private_folder.h"

namespace host {
namespace {
constexpr const char* kFileName = "image.neld";
}

struct FileForChildren::Os {
    PrivateFolder folder{"neld_image"};
};

FileForChildren::FileForChildren(const std::uint8_t* bytes, std::size_t length) : os_(std::make_unique<Os>())
{
    ClearSystemError();
    if (!os_->folder.Made()) {
        problem_ = SystemErrorText();
        return;
    }
    const std::filesystem::path file = os_->folder.Path() / kFileName;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    out.close();
    if (!out.fail()) name_ = file.u8string();
    else problem_ = SystemErrorText();
}

FileForChildren::~FileForChildren() = default;

void FileForChildren::ChildrenHaveIt() { os_->folder.Remove(); }

}  // namespace host
