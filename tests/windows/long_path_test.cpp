#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/files.h"
#include "platform/files/readable_file.h"
#include "platform/windows/long_path.h"
#include "temp_dir.h"

namespace {

using platform::win32::SystemPathForm;

const std::wstring kDeepFolder(96, L'd');

TEST(LongPathTest, OnlyALongNameTakesTheDeviceForm)
{
    const std::wstring deep = L"C:\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\image.neld";
    const std::wstring deepShare = L"\\\\server\\share\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\" + kDeepFolder;
    struct Case {
        std::wstring name;
        std::wstring form;
    };
    const Case cases[] = {
        {L"C:\\fw\\image.neld", L"C:\\fw\\image.neld"},
        {L"image.neld", L"image.neld"},
        {deep, L"\\\\?\\" + deep},
        {L"C:/" + kDeepFolder + L"/" + kDeepFolder + L"/x/../" + kDeepFolder + L"/image.neld",
         L"\\\\?\\C:\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\image.neld"},
        {deepShare, L"\\\\?\\UNC\\server\\share\\" + kDeepFolder + L"\\" + kDeepFolder + L"\\" + kDeepFolder},
        {L"\\\\?\\" + deep, L"\\\\?\\" + deep},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemPathForm(c.name), c.form) << c.name.size();
}

TEST(LongPathTest, AnImageFarDownOpensByEitherForm)
{
    const test::TempDir dir("neld_long_path");
    const std::string deep(kDeepFolder.begin(), kDeepFolder.end());
    const std::string relative = deep + "/" + deep + "/" + deep + "/image.neld";
    std::filesystem::create_directories(host::SystemPath(dir.Path() / deep / deep / deep));
    const std::filesystem::path image = dir.Path() / std::filesystem::u8path(relative);
    std::ofstream(host::SystemPath(image), std::ios::binary) << std::string(102, 'N');
    const std::wstring name = image.wstring();
    ASSERT_GE(name.size(), 300u);
    for (const bool narrow : {true, false}) {
        platform::SetNarrowFileNamesWanted(narrow);
        const platform::OpenedFile opened = platform::OpenFileForReading(std::filesystem::path(name));
        EXPECT_TRUE(opened.stream) << "narrow names wanted: " << narrow;
        EXPECT_EQ(opened.size, 102u);
    }
    platform::SetNarrowFileNamesWanted(true);
    // The C++ library's walk of a folder reaches only so deep.
    ::DeleteFileW(SystemPathForm(name).c_str());
    for (std::filesystem::path folder = image.parent_path(); folder != dir.Path(); folder = folder.parent_path())
        ::RemoveDirectoryW(SystemPathForm(folder.wstring()).c_str());
}

}  // namespace
