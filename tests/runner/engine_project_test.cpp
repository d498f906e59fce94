/*
 * Checks how an EngineProject turns a project folder name and a base folder into the paths the
 * engine needs, and how its Desc and a host window carry those values on. Each path is the base
 * folder, the project folder name and a fixed file name joined by backslashes, and the entry point
 * and arguments start empty.
 */
#include "engine_project.h"

#include "engine/standin_control.h"
#include "engine_host_window.h"
#include "standin_record.h"
#include <gtest/gtest.h>

namespace {

TEST(EngineProject, FindsEverythingInsideTheProjectFolderBesideTheProgram)
{
    // Giving the base folder explicitly keeps the expected paths independent of where the test
    // program runs.
    const EngineProject project(L"data", L"C:\\Games\\Felthaven");
    EXPECT_EQ(project.assetsPath(), L"C:\\Games\\Felthaven\\data\\assets");
    EXPECT_EQ(project.icuDataPath(), L"C:\\Games\\Felthaven\\data\\icudtl.dat");
    EXPECT_EQ(project.appLibraryPath(), L"C:\\Games\\Felthaven\\data\\app.so");
    EXPECT_TRUE(project.entryPoint().empty());
    EXPECT_TRUE(project.entryArguments().empty());
}

TEST(EngineProject, TheProgramsOwnFolderIsTheDefault)
{
    // The expected base is the running test program's own path cut at its last backslash, so
    // C:\x\tests.exe gives C:\x.
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, length);
    folder.resize(folder.find_last_of(L'\\'));

    const EngineProject project(L"data");
    EXPECT_EQ(project.appLibraryPath(), folder + L"\\data\\app.so");
}

TEST(EngineProject, TheDescriptionCarriesTheArgumentsAndTheDefaultEntry)
{
    EngineProject project(L"data", L"C:\\felthaven");
    project.setEntryArguments({"first", "second arg", "\xc3\xa9"});
    // Desc exposes the project as an EmbedProjectDesc: an empty entry point comes out as nullptr,
    // and the argument bytes pass through unchanged and in order.
    const EngineProject::Desc desc(project);
    const EmbedProjectDesc *d = desc.get();
    EXPECT_EQ(d->structSize, sizeof(EmbedProjectDesc));
    EXPECT_STREQ(d->appLibraryPath, L"C:\\felthaven\\data\\app.so");
    EXPECT_EQ(d->entryPoint, nullptr);
    ASSERT_EQ(d->entryArgc, 3);
    EXPECT_STREQ(d->entryArgv[0], "first");
    EXPECT_STREQ(d->entryArgv[1], "second arg");
    EXPECT_STREQ(d->entryArgv[2], "\xc3\xa9");

    const EngineProject empty(L"data", L"C:\\felthaven");
    EXPECT_EQ(EngineProject::Desc(empty).get()->entryArgc, 0);
}

TEST(EngineProject, TheHostWindowKeepsItsOwnCopy)
{
    standinReset();
    standinSetDpi(96);
    EngineProject project(L"data", L"C:\\felthaven");
    project.setEntryArguments({"kept"});
    {
        // The host is built before the arguments change, so the single recorded argument must be
        // "kept" in hex, which shows the host holds its own copy from construction.
        EngineHostWindow host(project);
        project.setEntryArguments({"changed", "later"});
        ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", Win32Window::Point(10, 10), Win32Window::Size(320, 200)));
    }
    const std::vector<std::string> lines = standinRecordLines();
    EXPECT_EQ(countOf(lines, "project args 1"), 1);
    EXPECT_EQ(countOf(lines, "project arg 0 " + hexOf("kept")), 1);
    EXPECT_EQ(countOf(lines, "project app C:\\felthaven\\data\\app.so"), 1);
    standinReset();
}

} // namespace
