#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line_split.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using Arguments = std::vector<std::u16string>;

struct Case {
    std::u16string line;
    Arguments arguments;
};

const Case kCases[] = {
    {u"neld.exe", {u"neld.exe"}},
    {u"\"C:\\Program Files\\neld.exe\" update", {u"C:\\Program Files\\neld.exe", u"update"}},
    // The program is read without escapes, and ends at its closing quote.
    {u"C:\\a\\\"b c", {u"C:\\a\\\"b", u"c"}},
    {u"\"C:\\a b\"c d", {u"C:\\a b", u"c", u"d"}},
    {u"n  a\tb   ", {u"n", u"a", u"b"}},
    {u"n \"a b\" \"\" c\"d e\"f", {u"n", u"a b", u"", u"cd ef"}},
    // Backslashes count only before a quote: halved, an odd one left escaping it.
    {u"n a\\\\b a\\\\\"b c\" a\\\\\\\"b", {u"n", u"a\\\\b", u"a\\b c", u"a\\\"b"}},
    {u"n \"a\\\\\"", {u"n", u"a\\"}},
    // Inside quotes a doubled quote stands for one, and the quotes end there;
    // outside, it is an empty pair.
    {u"n \"a\"\"b\"", {u"n", u"a\"b"}},
    {u"n \"a\"\"b c\"", {u"n", u"a\"b", u"c"}},
    {u"n \"\"\"\"", {u"n", u"\""}},
    {u"n a\"\"b", {u"n", u"ab"}},
};

TEST(CommandLineSplitTest, ArgumentsFollowTheSystemsRules)
{
    for (const Case& c : kCases) {
        const std::string shown(c.line.begin(), c.line.end());
        EXPECT_EQ(host::SplitCommandLine(c.line), c.arguments) << shown;
#ifdef _WIN32
        // The system's own splitter agrees.
        int count = 0;
        LPWSTR* system = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(c.line.c_str()), &count);
        ASSERT_NE(system, nullptr);
        Arguments split;
        for (int i = 0; i < count; ++i) split.emplace_back(reinterpret_cast<const char16_t*>(system[i]));
        LocalFree(system);
        EXPECT_EQ(split, c.arguments) << shown;
#endif
    }
}

}  // namespace
