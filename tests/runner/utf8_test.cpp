#include "utils.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WideCase
{
    const wchar_t *input;
    std::string expected;
};

TEST(WideToUtf8, ConvertsValidTextAndRefusesBrokenText)
{
    const WideCase cases[] = {
        {L"Felthaven", "Felthaven"},
        {L"", ""},
        {nullptr, ""},
        {L"\u00e9", "\xc3\xa9"},
        {L"caf\u00e9 au lait", "caf\xc3\xa9 au lait"},
        {L"\xD83C\xDCA1", "\xf0\x9f\x82\xa1"}, // a surrogate pair: one four-byte character
        {L"a\xD83C"
         L"b",
         ""},              // a high surrogate without its low half
        {L"\xDCA1", ""},   // a low surrogate on its own
        {L"ok\xD83C", ""}, // cut off after the high half
    };
    for (const WideCase &c : cases)
        EXPECT_EQ(WideToUtf8(c.input), c.expected) << "case " << (&c - cases);
}

struct CommandLineCase
{
    const wchar_t *commandLine;
    std::vector<std::string> expected;
};

TEST(CommandLineArgsUtf8, TakesTheArgumentsAfterTheProgramName)
{
    const CommandLineCase cases[] = {
        {L"Felthaven.exe first \"second arg\"", {"first", "second arg"}},
        {L"\"C:\\Program Files\\Felthaven\\Felthaven.exe\" --flag", {"--flag"}},
        {L"Felthaven.exe", {}},
        {L"\"C:\\Program Files\\Felthaven\\Felthaven.exe\"", {}},
        {L"Felthaven.exe caf\u00e9", {"caf\xc3\xa9"}},
        {L"Felthaven.exe \u00e9", {"\xc3\xa9"}},
        {L"Felthaven.exe bad\xD83C next", {"", "next"}}, // a broken argument becomes empty, in its place
        {L"Felthaven.exe \"\" last", {"", "last"}},
    };
    for (const CommandLineCase &c : cases)
        EXPECT_EQ(splitCommandLineUtf8(c.commandLine), c.expected) << "case " << (&c - cases);
}

TEST(CommandLineArgsUtf8, NoCommandLineGivesNoArguments)
{
    EXPECT_TRUE(splitCommandLineUtf8(nullptr).empty());
}

} // namespace
