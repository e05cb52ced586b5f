// What every Windows program of the project carries: the drawn main icon in
// Russian, and the manifest that binds the version 6 common controls.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "res/icon/chip_picture.h"
#include "res/icon/ico_file.h"

namespace {

// The lookups below name this language exactly, so an icon stored under another language would not
// be found in its place.
const WORD kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
constexpr int kIconSide = res::MAIN_ICON_SIZE;

// Copies a resource of the running program, which is what the null module means. The handle must
// not be null, so callers assert that first. The locked pointer refers to the loaded module and
// needs no release.
std::vector<std::uint8_t> ResourceBytes(HRSRC resource)
{
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
    return std::vector<std::uint8_t>(data, data + SizeofResource(nullptr, resource));
}

// The LONG_PTR carries the address of the caller's set. Predefined types arrive as small integers
// in place of string pointers, so the value itself is stored and never read as text. Returning
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR types)
{
    reinterpret_cast<std::set<ULONG_PTR>*>(types)->insert(reinterpret_cast<ULONG_PTR>(type));
    return TRUE;
}

TEST(Resources, AreTheIconAndTheManifestOnly)
{
    std::set<ULONG_PTR> types;
    EnumResourceTypesA(nullptr, CollectType, reinterpret_cast<LONG_PTR>(&types));
    const std::set<ULONG_PTR> expected = {reinterpret_cast<ULONG_PTR>(RT_ICON),
                                          reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON),
                                          reinterpret_cast<ULONG_PTR>(RT_MANIFEST)};
    EXPECT_EQ(types, expected);  // in particular no version resource
}

TEST(Resources, MainIconIsTheDrawnPictureInRussian)
{
    const HRSRC group = FindResourceExA(nullptr, RT_GROUP_ICON, "MAINICON", kRussian);
    ASSERT_NE(group, nullptr);
    std::vector<std::uint8_t> directory = ResourceBytes(group);
    // The group resource is only a directory of images. This call picks the entry that fits the
    // size best and returns the id under which its RT_ICON is stored.
    const int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, kIconSide, kIconSide, LR_DEFAULTCOLOR);
    const HRSRC image = FindResourceExA(nullptr, RT_ICON, MAKEINTRESOURCEA(id), kRussian);
    ASSERT_NE(image, nullptr);

    const std::vector<std::uint8_t> file = res::EncodeIco(res::DrawChipPicture());
    // An .ico file begins with its own directory, while the RT_ICON resource holds the image
    // alone. The bytes before ICO_IMAGE_OFFSET are therefore left out.
    const std::vector<std::uint8_t> drawn(file.begin() + res::ICO_IMAGE_OFFSET, file.end());
    EXPECT_EQ(ResourceBytes(image), drawn);

    // Zero sizes without LR_DEFAULTSIZE ask for the icon's own size, so the bitmap measured below
    // is not a scaled one.
    const HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, 0, 0, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, kIconSide);
    EXPECT_EQ(colour.bmHeight, kIconSide);
    // GetIconInfo makes new bitmaps that belong to the caller, and the icon was loaded without
    // LR_SHARED, so all three are released here.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Resources, ManifestBindsCommonControls6AndAsksForNoElevation)
{
    const HRSRC resource = FindResourceA(nullptr, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_NE(resource, nullptr);
    const std::vector<std::uint8_t> bytes = ResourceBytes(resource);
    const std::string manifest(bytes.begin(), bytes.end());
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "publicKeyToken=\"6595b64144ccf1df\"", "level=\"asInvoker\"", "uiAccess=\"false\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;

    // The system acted on it: the common controls this process gets are the
    // side-by-side version 6 assembly, not the version 5 in the system folder.
    const HMODULE controls = LoadLibraryA("comctl32.dll");
    ASSERT_NE(controls, nullptr);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(controls, path, sizeof path);
    std::string loaded = path;
    // The case of the path can vary. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : loaded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The text stops after "_6.", so any build of version 6 matches.
    EXPECT_NE(loaded.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos)
        << path;
}

}  // namespace
