// CreateProcessW with the child's standard input on an anonymous pipe, and
// its standard output and error on another. The child's ends are made
// inheritable only for the one CreateProcessW that hands them over, so no
// other child holds them open and each pipe's end is seen.
#include <windows.h>

#include <mutex>

#include "host/processes.h"
#include "platform/open_file.h"
#include "platform/windows/owned_handle.h"

namespace host {

struct ChildProcess::Os {
    HANDLE process = nullptr;
    HANDLE output = nullptr;
    HANDLE input = nullptr;
    bool waited = false;
    int status = CHILD_NOT_STARTED;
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

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
    : os_(std::make_unique<Os>())
{
    std::vector<std::u16string> words{Wide(program)};
    for (const std::string& argument : arguments) words.push_back(platform::FileNameFromArgument(argument));
    std::u16string line = QuotedCommandLine(words);
    const std::wstring program16 = program.native();

    const std::lock_guard<std::mutex> starting(StartLock());
    OwnedHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.Out(), writeEnd.Out(), nullptr, 0)) return;
    if (!SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return;
    OwnedHandle inputRead, inputWrite;
    if (!CreatePipe(inputRead.Out(), inputWrite.Out(), nullptr, 0)) return;
    if (!SetHandleInformation(inputRead.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead.Get();
    startup.hStdOutput = writeEnd.Get();
    // Its messages come through us, never among the lines we redraw.
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION started{};
    std::wstring mutableLine(line.begin(), line.end());
    if (!CreateProcessW(program16.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
        return;
    CloseHandle(started.hThread);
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

int ChildProcess::Wait()
{
    if (!Started() || os_->waited) return os_->status;
    WaitForSingleObject(os_->process, INFINITE);
    DWORD code = 0;
    os_->waited = true;
    if (GetExitCodeProcess(os_->process, &code)) os_->status = static_cast<int>(code);
    return os_->status;
}

}  // namespace host
