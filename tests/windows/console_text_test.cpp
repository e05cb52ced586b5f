// neld's text on a Windows console goes in as UTF-16 through the console
// itself, so a Cyrillic name shows as typed; through a pipe or a file the
// bytes stay UTF-8, exactly as they were.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include "host/console.h"
#include "neld_fixture.h"

namespace {

constexpr SHORT kScreenColumns = 120;
constexpr SHORT kScreenRows = 20;

// A stream over a console screen buffer of its own, and what the buffer shows.
class ConsoleScreen {
public:
    ConsoleScreen()
    {
        // The test's own console where it has one, else one made for it.
        screen_ = NewScreen();
        if (screen_ == INVALID_HANDLE_VALUE && AllocConsole()) screen_ = NewScreen();
        // One that cannot make screens (Wine's for a program without a terminal): a console of the test's own.
        if (screen_ == INVALID_HANDLE_VALUE && FreeConsole() && AllocConsole()) screen_ = NewScreen();
        // A console without a host behind it (Wine's, with neither display nor terminal) takes no text.
        DWORD mode = 0;
        if (screen_ == INVALID_HANDLE_VALUE || !GetConsoleMode(screen_, &mode)) return;
        SetConsoleScreenBufferSize(screen_, COORD{kScreenColumns, kScreenRows});
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(screen_), _O_WRONLY);
        if (descriptor >= 0) stream_ = _fdopen(descriptor, "w");
    }
    ~ConsoleScreen()
    {
        // The stream owns the handle once it was made.
        if (stream_ != nullptr) std::fclose(stream_);
        else if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    }
    ConsoleScreen(const ConsoleScreen&) = delete;
    ConsoleScreen& operator=(const ConsoleScreen&) = delete;

    static HANDLE NewScreen()
    {
        return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    }
    std::FILE* Stream() const { return stream_; }
    std::wstring Shown() const
    {
        std::wstring cells(static_cast<std::size_t>(kScreenColumns) * kScreenRows, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen_, cells.data(), static_cast<DWORD>(cells.size()), COORD{0, 0}, &read);
        cells.resize(read);
        return cells;
    }

private:
    HANDLE screen_ = INVALID_HANDLE_VALUE;
    std::FILE* stream_ = nullptr;
};

std::string Contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

class ConsoleTextTest : public test::NeldTest {};

TEST_F(ConsoleTextTest, AConsoleShowsCyrillicAsTypedAndAFileGetsTheSameBytes)
{
    const std::string name = "прошивка.neld";
    const std::wstring wideName = L"\u043f\u0440\u043e\u0448\u0438\u0432\u043a\u0430.neld";
    const std::string image = Image(name, 3);

    // To a file: the bytes as ever, UTF-8.
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(host::WriteText(file, "\xd0\xbf " + name + "\n"));
    EXPECT_EQ(Contents(file), "\xd0\xbf " + name + "\n");
    ASSERT_EQ(Neld({"check", image}), 0);
    const std::string checked = Out();
    EXPECT_NE(checked.find(name), std::string::npos) << checked;
    std::fclose(file);

    const ConsoleScreen screen;
    if (screen.Stream() == nullptr) GTEST_SKIP() << "no console that takes text here (error " << GetLastError() << ")";
    ASSERT_TRUE(host::WriteText(screen.Stream(), "neld: " + name + "\n"));
    EXPECT_NE(screen.Shown().find(L"neld: " + wideName), std::wstring::npos);

    // The whole command's output, through the console.
    std::FILE* errors = std::tmpfile();
    ASSERT_EQ(cli::RunNeld(3, std::vector<const char*>{"neld", "check", image.c_str()}.data(),
                           cli::Console{screen.Stream(), errors, false}),
              0);
    std::fflush(screen.Stream());
    std::fclose(errors);
    EXPECT_NE(screen.Shown().find(wideName), std::wstring::npos);
}

}  // namespace
