// Windows tells a window of HID interfaces arriving and leaving
// (WM_DEVICECHANGE, once it registered for their class): a message-only
// window on a thread of its own receives them, and each wakes the watcher.
// The watcher's look every 250 ms stays the fallback, for what is missed.
#include "platform/neld_identity.h"

#include <dbt.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "host/hotplug_watch.h"

namespace host {
namespace {

constexpr const wchar_t* kWindowClass = DEVICE_WATCH_WINDOW_CLASS;
// Asks the window's thread to end its message loop.
constexpr UINT kEndMessage = WM_APP;

// Wakes the watcher; shared by the window's procedure and the watch.
struct Wakeup {
    std::mutex lock;
    std::condition_variable changed;
    bool pending = false;

    void Tell()
    {
        {
            const std::lock_guard<std::mutex> locked(lock);
            pending = true;
        }
        changed.notify_all();
    }
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
        if (auto* wakeup = reinterpret_cast<Wakeup*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) wakeup->Tell();
        return TRUE;
    } else if (message == kEndMessage) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

class RegisteredClass {
public:
    explicit RegisteredClass(HINSTANCE instance) : instance_(instance)
    {
        WNDCLASSEXW description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = &WindowProcedure;
        description.hInstance = instance;
        description.lpszClassName = kWindowClass;
        // Another watch in this process may hold it already: that one serves too.
        registered_ = ::RegisterClassExW(&description) != 0;
    }
    ~RegisteredClass()
    {
        if (registered_) ::UnregisterClassW(kWindowClass, instance_);
    }
    RegisteredClass(const RegisteredClass&) = delete;
    RegisteredClass& operator=(const RegisteredClass&) = delete;

private:
    HINSTANCE instance_;
    bool registered_ = false;
};

class MessageWindow {
public:
    MessageWindow(HINSTANCE instance, Wakeup* wakeup)
        : window_(::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, wakeup))
    {
    }
    ~MessageWindow()
    {
        if (window_ != nullptr) ::DestroyWindow(window_);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND Get() const { return window_; }

private:
    HWND window_;
};

class DeviceNotification {
public:
    explicit DeviceNotification(HWND window)
    {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = platform::HID_INTERFACE_CLASS;
        notification_ = ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    ~DeviceNotification()
    {
        if (notification_ != nullptr) ::UnregisterDeviceNotification(notification_);
    }
    DeviceNotification(const DeviceNotification&) = delete;
    DeviceNotification& operator=(const DeviceNotification&) = delete;
    bool Registered() const { return notification_ != nullptr; }

private:
    HDEVNOTIFY notification_ = nullptr;
};

class DeviceNotificationWatch : public platform::DeviceWatch {
public:
    // Null once the thread said its window or its registration failed.
    static std::unique_ptr<DeviceNotificationWatch> Open()
    {
        auto watch = std::unique_ptr<DeviceNotificationWatch>(new DeviceNotificationWatch());
        std::promise<HWND> ready;
        std::future<HWND> started = ready.get_future();
        watch->thread_ = std::thread(&DeviceNotificationWatch::Serve, watch.get(), std::ref(ready));
        watch->window_ = started.get();
        if (watch->window_ == nullptr) return nullptr;  // the thread has ended; the destructor joins it
        return watch;
    }

    ~DeviceNotificationWatch() override
    {
        if (window_ != nullptr) ::PostMessageW(window_, kEndMessage, 0, 0);
        if (thread_.joinable()) thread_.join();
    }
    DeviceNotificationWatch(const DeviceNotificationWatch&) = delete;
    DeviceNotificationWatch& operator=(const DeviceNotificationWatch&) = delete;

    bool WaitForChange(std::chrono::milliseconds longest) override
    {
        std::unique_lock<std::mutex> locked(wakeup_.lock);
        const bool changed = wakeup_.changed.wait_for(locked, longest, [this] { return wakeup_.pending; });
        wakeup_.pending = false;
        return changed;
    }

private:
    DeviceNotificationWatch() = default;

    // The window lives and dies on this thread, which receives its messages.
    void Serve(std::promise<HWND>& ready)
    {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        const RegisteredClass windowClass(instance);
        const MessageWindow window(instance, &wakeup_);
        const DeviceNotification notification(window.Get());
        if (window.Get() == nullptr || !notification.Registered()) {
            ready.set_value(nullptr);
            return;
        }
        ready.set_value(window.Get());
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    }

    Wakeup wakeup_;
    HWND window_ = nullptr;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<platform::DeviceWatch> OpenHotplugWatch() { return DeviceNotificationWatch::Open(); }

}  // namespace host
