// Felthaven.exe started as a process of its own, with the stand-in engine recording what the
// program hands it.
#include "program_run.h"
#include "standin_record.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes each "project arg N HEX" line and keeps the part after the space that follows N, so
// "project arg 1 ab12" gives "ab12".
std::vector<std::string> entryArguments(const std::vector<std::string> &record)
{
    std::vector<std::string> arguments;
    for (const std::string &line : linesStartingWith(record, "project arg "))
        arguments.push_back(line.substr(line.find(' ', std::string("project arg ").size()) + 1));
    return arguments;
}

std::string programFolderUtf8()
{
    return toUtf8(testProgramFolder());
}

struct ArgumentsCase
{
    std::wstring commandLine;
    std::vector<std::string> expected; // in hexadecimal, as recorded
};

TEST(Program, HandsTheArgumentsToTheApplicationAsUtf8)
{
    // An empty command line must record zero arguments, and a non-ASCII character must arrive as
    // its UTF-8 bytes in hex. Every case also records the default entry point once.
    const ArgumentsCase cases[] = {
        {L"first \"second arg\"", {hexOf("first"), hexOf("second arg")}},
        {L"", {}},
        {L"\u00e9", {"c3a9"}},
    };
    for (const ArgumentsCase &c : cases) {
        ProgramOptions options;
        options.arguments = c.commandLine;
        const ProgramRun run = runFelthaven(options);
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(countOf(run.record, "project args " + std::to_string(c.expected.size())), 1) << toUtf8(c.commandLine);
        EXPECT_EQ(entryArguments(run.record), c.expected) << toUtf8(c.commandLine);
        EXPECT_EQ(countOf(run.record, "project entry (default)"), 1);
    }
}

TEST(Program, ClosingTheWindowEndsTheProgramWithExitCodeZero)
{
    ProgramOptions options;
    options.environment = {{L"FELTHAVEN_STANDIN_DPI", L"144"}};
    const ProgramRun run = runFelthaven(options);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.windowFound);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);

    // At 144 DPI the window opens at (15, 15) with 1920 x 1080 physical pixels.
    EXPECT_EQ(run.windowRect.left, 15);
    EXPECT_EQ(run.windowRect.top, 15);
    EXPECT_EQ(run.windowRect.right - run.windowRect.left, 1920);
    EXPECT_EQ(run.windowRect.bottom - run.windowRect.top, 1080);

    // The engine ran with its plug-ins and its view had the focus, and it was shut down on close.
    EXPECT_EQ(linesStartingWith(run.record, "plugin added ").size(), 8u);
    EXPECT_GE(countOf(run.record, "view focus"), 1);
    EXPECT_EQ(countOf(run.record, "engine shut down"), 1);
    EXPECT_EQ(countOf(run.record, "controller destroy"), 1);
}

TEST(Program, WithoutAnEngineOrAViewTheProgramEndsWithExitCodeOne)
{
    const wchar_t *failures[] = {L"engine", L"view", L"controller"};
    for (const wchar_t *failure : failures) {
        ProgramOptions options;
        options.environment = {{L"FELTHAVEN_STANDIN_FAILURE", failure}};
        options.closeWindow = false;
        const ProgramRun run = runFelthaven(options);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.exited) << toUtf8(failure) << ": the program did not end by itself";
        EXPECT_EQ(run.exitCode, 1u) << toUtf8(failure);
        // The controller is still asked for once, yet no plug-in gets a registrar and no view
        // takes focus.
        EXPECT_EQ(linesStartingWith(run.record, "controller create ").size(), 1u) << toUtf8(failure);
        EXPECT_TRUE(linesStartingWith(run.record, "registrar ").empty()) << toUtf8(failure);
        EXPECT_EQ(countOf(run.record, "view focus"), 0) << toUtf8(failure);
    }
}

TEST(Program, NoRegistrarIsHandedToThePluginsAsNone)
{
    ProgramOptions options;
    options.environment = {{L"FELTHAVEN_STANDIN_NO_REGISTRAR", L"1"}};
    const ProgramRun run = runFelthaven(options);
    ASSERT_TRUE(run.windowFound);
    EXPECT_EQ(run.exitCode, 0u);
    // All eight registrar requests happen. Six plug-ins report the missing registrar with a line
    // ending in "got no registrar", and the two authentication ones record nothing.
    EXPECT_EQ(linesStartingWith(run.record, "registrar ").size(), 8u);
    EXPECT_EQ(linesStartingWith(run.record, "plugin added").size(), 0u);
    std::vector<std::string> refused;
    for (const std::string &line : linesStartingWith(run.record, "plugin "))
        if (line.size() > 16 && line.compare(line.size() - 16, 16, "got no registrar") == 0)
            refused.push_back(line);
    EXPECT_EQ(refused.size(), 6u);
}

TEST(Program, StartedElsewhereItUsesTheProjectBesideItselfAndIgnoresPlantedLibraries)
{
    // A working directory that holds a project folder of its own and a library the engine would
    // look for by name.
    const std::wstring elsewhere = makeTemporaryFolder();
    const std::wstring appLibrary = testProgramFolder() + L"\\standin_app.dll";
    ASSERT_TRUE(CreateDirectoryW((elsewhere + L"\\data").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(appLibrary.c_str(), (elsewhere + L"\\data\\app.so").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(appLibrary.c_str(), (elsewhere + L"\\standin_probe.dll").c_str(), FALSE));

    ProgramOptions options;
    options.workingDirectory = elsewhere;
    const ProgramRun run = runFelthaven(options);
    // The run is over when runFelthaven returns, so the folder can be removed before the record is
    // checked.
    removeFolder(elsewhere);

    ASSERT_TRUE(run.windowFound);
    EXPECT_EQ(run.exitCode, 0u);
    // Every path must point into the test program's own folder, and the probe lookup by name must
    // fail.
    const std::string own = programFolderUtf8() + "\\data";
    EXPECT_EQ(countOf(run.record, "project assets " + own + "\\assets"), 1);
    EXPECT_EQ(countOf(run.record, "project icu " + own + "\\icudtl.dat"), 1);
    EXPECT_EQ(countOf(run.record, "project app " + own + "\\app.so"), 1);
    EXPECT_EQ(countOf(run.record, "app loaded " + own + "\\app.so"), 1);
    EXPECT_EQ(countOf(run.record, "probe not found"), 1);
}

TEST(OpenDebugConsole, OpensAConsoleAndResyncsTheEnginesStreams)
{
    ProgramOptions options;
    // console_probe.exe opens no window, so closeWindow is off and the run only waits for it to
    // exit. Its only record line is the stream resync asked of the engine.
    options.program = L"console_probe.exe";
    options.closeWindow = false;
    // Without a console of its own to start with.
    options.creationFlags = DETACHED_PROCESS;
    const ProgramRun run = runFelthaven(options);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.record, (std::vector<std::string>{"resync output streams"}));
}

} // namespace
