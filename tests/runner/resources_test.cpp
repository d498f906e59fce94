// The resources and exports of Felthaven.exe, read from the program file.
#include "program_run.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Felthaven.exe is expected in the same folder as the test program.
std::wstring programPath()
{
    return testProgramFolder() + L"\\Felthaven.exe";
}

#pragma pack(push, 2)
// Packing at 2 gives a 6-byte header and 14-byte entries (1+1+1+1+2+2+4+2), matching the stored
// icon group layout.
struct IconGroupHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry
{
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

class ProgramResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading the file as a data file and image resource maps it for resource reads without
        // running its code.
        m_module =
            LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }

    // Returns the raw bytes of one resource, or an empty string when the resource is missing or
    // cannot be locked.
    std::string resource(LPCWSTR name, LPCWSTR type) const
    {
        HRSRC found = FindResourceW(m_module, name, type);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(m_module, found);
        const auto *data = static_cast<const char *>(LockResource(loaded));
        return data ? std::string(data, SizeofResource(m_module, found)) : std::string();
    }

    HMODULE m_module = nullptr;
};

TEST_F(ProgramResources, TheIconIsOne48PixelImageStoredAsPng)
{
    const std::string group = resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    // 6 + 14 = 20 bytes means the group holds exactly one entry.
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
    IconGroupHeader header;
    std::memcpy(&header, group.data(), sizeof(header));
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 1);
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + sizeof(header), sizeof(entry));
    EXPECT_EQ(entry.width, 48);
    EXPECT_EQ(entry.height, 48);
    EXPECT_EQ(entry.bitCount, 32);

    // The entry's id names the RT_ICON resource, whose size must equal bytesInResource.
    const std::string image = resource(MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_EQ(image.size(), entry.bytesInResource);
    // The image must run past byte 33: the 8-byte signature, the 4-byte chunk length, the 4-byte
    // type, the 13 IHDR data bytes and the 4-byte CRC add up to 8+4+4+13+4 = 33.
    ASSERT_GT(image.size(), 33u);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(image.substr(12, 4), "IHDR");
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(image[i]); };
    // PNG stores width and height big-endian at bytes 16-19 and 20-23, so each is assembled most
    // significant byte first.
    const uint32_t width = (byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19);
    const uint32_t height = (byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23);
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 48u);
    EXPECT_EQ(byte(24), 8); // bits per channel
    EXPECT_EQ(byte(25), 6); // red, green, blue and alpha: 32 bits a pixel
}

TEST_F(ProgramResources, TheManifestAsksForNoElevationAndPerMonitorDpi)
{
    const std::string manifest = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    const char *expected[] = {
        "level=\"asInvoker\"",
        "uiAccess=\"false\"",
        ">PerMonitorV2<",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10
    };
    // Each text is searched as a plain substring of the manifest, so its position and the XML
    // around it are not checked.
    for (const char *text : expected)
        EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

TEST(ProgramVersion, NamesTheProductAndItsVersion)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(programPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(programPath().c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // The high word of each MS value is the major number and the low word the minor, so 0x00010000
    // is 1.0. A 0 in LS makes the remaining two numbers 0, which matches the "1.0.0" strings
    // below.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    WORD *translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &length));
    ASSERT_GE(length, 4u);
    // These two words make up the "040904e4" block name used in the string paths below.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);

    const std::pair<const wchar_t *, const wchar_t *> texts[] = {
        {L"CompanyName", L"Felthaven"}, {L"FileDescription", L"Felthaven"},      {L"InternalName", L"Felthaven"},
        {L"ProductName", L"Felthaven"}, {L"OriginalFilename", L"Felthaven.exe"}, {L"FileVersion", L"1.0.0"},
        {L"ProductVersion", L"1.0.0"},
    };
    for (const auto &[name, value] : texts) {
        wchar_t *found = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&found), &length))
            << toUtf8(name);
        // VerQueryValueW points into info, so the text is compared while info is still alive.
        EXPECT_EQ(std::wstring(found), value) << toUtf8(name);
    }
}

TEST(ProgramFile, IsA64BitGraphicalProgramThatExportsTheAuthenticationRegisterFunctions)
{
    std::ifstream file(std::filesystem::path(programPath()), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof(dos));
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    // e_lfanew comes from the file itself, so the bounds check must come before the NT headers are
    // copied.
    ASSERT_GT(bytes.size(), static_cast<size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64));
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof(nt));
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // DONT_RESOLVE_DLL_REFERENCES loads the image without loading its imports or calling its entry
    // point, which is enough for GetProcAddress to find the exports by name.
    HMODULE module = LoadLibraryExW(programPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "RegisterCloudAuthPlugin"), nullptr);
    EXPECT_NE(GetProcAddress(module, "RegisterAuthCorePlugin"), nullptr);
    FreeLibrary(module);
}

} // namespace
