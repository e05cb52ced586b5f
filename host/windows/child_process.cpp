// CreateProcessW with the child's standard input on an anonymous pipe, and
// its standard output and error on another. The child's ends are made
// inheritable only for the one CreateProcessW that hands them over, so no
// other child holds them open and each pipe's end is seen.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "host/processes.h"
#include "platform/files/name_bytes.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/system_message.h"

namespace host {

struct ChildProcess::Os {
    HANDLE process = nullptr;
    HANDLE output = nullptr;
    HANDLE input = nullptr;
    bool waited = false;
    ChildEnd end;
};

std::size_t ReadChildOutput(ChildProcess::Os& os, char* buffer, std::size_t capacity)
{
    DWORD got = 0;
    if (!ReadFile(os.output, buffer, static_cast<DWORD>(capacity), &got, nullptr)) return 0;
    return got;
}

namespace {

using platform::win32::OwnedHandle;

// Children are started one at a time, so only one child's pipe ends are inheritable at once.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

std::u16string Wide(const std::filesystem::path& path)
{
    const std::wstring native = path.native();
    return std::u16string(native.begin(), native.end());
}

// The exit code a child ended by Kill gets, as Task Manager's "End task" gives.
constexpr UINT kKilledExitCode = 1;

std::string NotStartedReason() { return platform::win32::SystemMessage(GetLastError()); }

std::wstring Wide16(const std::string& text)
{
    const std::u16string wide = platform::WideFromNameBytes(text);
    return std::wstring(wide.begin(), wide.end());
}

// This process's environment block with `variable` in place of any of its
// name: each "NAME=value" ended by a nul, the block by a second one.
std::wstring EnvironmentWith(const ChildVariable& variable)
{
    const std::wstring name = Wide16(variable.name);
    const std::wstring prefix = name + L"=";
    std::wstring block;
    if (wchar_t* own = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1)
            if (_wcsnicmp(entry, prefix.c_str(), prefix.size()) != 0) block.append(entry).push_back(L'\0');
        FreeEnvironmentStringsW(own);
    }
    block.append(prefix + Wide16(variable.value)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::optional<ChildVariable>& variable)
    : os_(std::make_unique<Os>())
{
    const std::optional<std::wstring> environment = variable ? std::optional<std::wstring>(EnvironmentWith(*variable)) : std::nullopt;
    std::vector<std::u16string> words{Wide(program)};
    for (const std::string& argument : arguments) words.push_back(platform::WideFromNameBytes(argument));
    std::u16string line = QuotedCommandLine(words);
    const std::wstring program16 = program.native();

    const std::lock_guard<std::mutex> starting(StartLock());
    OwnedHandle readEnd, writeEnd, inputRead, inputWrite;
    PROCESS_INFORMATION started{};
    const auto start = [&] {
        if (!CreatePipe(readEnd.Out(), writeEnd.Out(), nullptr, 0)) return false;
        if (!SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return false;
        if (!CreatePipe(inputRead.Out(), inputWrite.Out(), nullptr, 0)) return false;
        if (!SetHandleInformation(inputRead.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return false;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead.Get();
        startup.hStdOutput = writeEnd.Get();
        // Its messages come through us, never among the lines we redraw.
        startup.hStdError = writeEnd.Get();
        std::wstring mutableLine(line.begin(), line.end());
        void* block = environment ? const_cast<wchar_t*>(environment->data()) : nullptr;
        return CreateProcessW(program16.c_str(), mutableLine.data(), nullptr, nullptr, TRUE,
                              environment ? CREATE_UNICODE_ENVIRONMENT : 0, block, nullptr, &startup, &started) != FALSE;
    };
    if (!start()) {
        os_->end.notStarted = NotStartedReason();
        return;
    }
    CloseHandle(started.hThread);
    os_->end.started = true;
    os_->process = started.hProcess;
    os_->output = readEnd.Release();
    os_->input = inputWrite.Release();
}

ChildProcess::~ChildProcess()
{
    if (os_->output != nullptr) CloseHandle(os_->output);
    CloseInput();
    Wait();
    if (os_->process != nullptr) CloseHandle(os_->process);
}

void ChildProcess::CloseInput()
{
    if (os_->input == nullptr) return;
    CloseHandle(os_->input);
    os_->input = nullptr;
}

bool ChildProcess::Started() const { return os_->process != nullptr; }

bool ChildProcess::WriteInput(const std::string& text)
{
    std::size_t done = 0;
    while (os_->input != nullptr && done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(os_->input, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return os_->input != nullptr;
}

std::string SignalName(int) { return "a signal"; }

std::string ExitCodeText(std::uint32_t code)
{
    char text[sizeof "exit code 0x00000000"];
    std::snprintf(text, sizeof text, "exit code 0x%08X", static_cast<unsigned>(code));
    return text;
}

void ChildProcess::Kill()
{
    // The handle keeps the process's ID from being reused until it is closed.
    if (Started()) TerminateProcess(os_->process, kKilledExitCode);
}

ChildEnd ChildProcess::Wait()
{
    if (!Started() || os_->waited) return os_->end;
    WaitForSingleObject(os_->process, INFINITE);
    DWORD code = 0;
    os_->waited = true;
    if (GetExitCodeProcess(os_->process, &code)) os_->end.code = code;
    return os_->end;
}

}  // namespace host
