/*
 * A top-level window whose object is tied to its native window through GWLP_USERDATA, so that
 * StaticWindowProc can route messages to ProcessMessage on the right object. The window class is
 * registered on first creation and unregistered when no Win32Window objects remain, counted by
 * g_liveWindowCount. CreateNativeWindow scales logical sizes by the DPI of the nearest monitor,
 * and the handle is already set during WM_NCCREATE, so AfterCreate can use it. Destruction clears
 * the handles in several places (destroyWindowAndClass, WM_DESTROY, WM_NCDESTROY), so a second
 * pass finds nothing left to destroy.
 */
#include "win32_window.h"

#include "engine/engine_embedding.h"
#include "resource.h"

namespace {

// Counts Win32Window objects, not native windows; the class is unregistered only when this count
// reaches zero.
int g_liveWindowCount = 0;

// Looked up at run time: older systems lack it.
using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);

// Called from WM_NCCREATE, the point where non-client DPI scaling has to be turned on; when the
// function is absent, nothing is done.
void enableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return;
    auto enableNonClientDpiScaling = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enableNonClientDpiScaling)
        enableNonClientDpiScaling(window);
}

} // namespace

// Registers the window class when it is first needed and unregisters it when the last window
// object is gone.
class WindowClassRegistry
{
public:
    static WindowClassRegistry &instance()
    {
        static WindowClassRegistry registry;
        return registry;
    }

    // The class name, registering the class first if needed; nullptr when it cannot be
    // registered.
    const wchar_t *windowClass()
    {
        // When RegisterClassW fails, the flag stays false, so the next call tries to register
        // again.
        if (!m_classRegistered) {
            WNDCLASSW windowClass{};
            windowClass.lpszClassName = Win32Window::kClassName;
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.cbClsExtra = 0;
            windowClass.cbWndExtra = 0;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.hbrBackground = nullptr;
            windowClass.lpszMenuName = nullptr;
            windowClass.lpfnWndProc = Win32Window::StaticWindowProc;
            if (!RegisterClassW(&windowClass))
                return nullptr;
            m_classRegistered = true;
        }
        return Win32Window::kClassName;
    }

    void unregisterWindowClass()
    {
        if (!m_classRegistered)
            return;
        // A window of the class that is still alive keeps it registered until the next time.
        if (UnregisterClassW(Win32Window::kClassName, GetModuleHandleW(nullptr)))
            m_classRegistered = false;
    }

private:
    WindowClassRegistry() = default;

    bool m_classRegistered = false;
};

// Both RegisterClassW and UnregisterClassW go through this name, and the window procedure is
// reached through the class.
const wchar_t *const Win32Window::kClassName = L"FELTHAVEN_RUNNER_WINDOW";

Win32Window::Win32Window()
{
    ++g_liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Decrementing before DestroyNativeWindow lets the last object's destructor see zero and
    // unregister the class.
    --g_liveWindowCount;
    DestroyNativeWindow();
}

int Win32Window::liveWindowCount()
{
    return g_liveWindowCount;
}

int Win32Window::scaleToPhysical(unsigned logical, double scale)
{
    return static_cast<int>(logical * scale);
}

bool Win32Window::CreateNativeWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    // Any earlier window of this object is destroyed first, so one object owns at most one window.
    DestroyNativeWindow();

    const wchar_t *windowClass = WindowClassRegistry::instance().windowClass();
    if (!windowClass)
        return false;

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    // The origin, in logical units, is used as it is to pick the monitor. For example, at 144 DPI
    // the scale is 1.5, so an origin of (10, 20) and a size of 1280 x 720 become (15, 30) and 1920
    // x 1080.
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    UINT dpi = embedMonitorDpi(monitor);
    if (dpi == 0) // no answer: take the standard density rather than a window of no size
        dpi = USER_DEFAULT_SCREEN_DPI;
    const double scale = dpi / 96.0;

    // Passing this as the creation parameter lets WM_NCCREATE store the object on the window
    // before CreateWindowExW returns.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  scaleToPhysical(origin.x, scale), scaleToPhysical(origin.y, scale),
                                  scaleToPhysical(size.width, scale), scaleToPhysical(size.height, scale), nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    return AfterCreate();
}

void Win32Window::DestroyNativeWindow()
{
    BeforeDestroy();
    destroyWindowAndClass();
}

void Win32Window::destroyWindowAndClass()
{
    // The members are cleared before DestroyWindow. Its WM_DESTROY calls DestroyNativeWindow
    // again, which then finds no handle, so only BeforeDestroy runs a second time.
    if (m_windowHandle) {
        HWND window = m_windowHandle;
        m_windowHandle = nullptr;
        m_childContent = nullptr;
        DestroyWindow(window);
        // Should the window outlive this call (it belongs to another thread), it must not keep
        // pointing at this object.
        if (IsWindow(window) && fromWindow(window) == this)
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    if (g_liveWindowCount == 0)
        WindowClassRegistry::instance().unregisterWindowClass();
}

void Win32Window::AttachChildView(HWND content)
{
    m_childContent = content;
    // The child's position and size follow the client rectangle here; after that, WM_SIZE keeps it
    // matched.
    SetParent(content, m_windowHandle);
    const RECT frame = ClientRect();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(m_childContent);
}

RECT Win32Window::ClientRect() const
{
    RECT frame{};
    GetClientRect(m_windowHandle, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed)
{
    m_quitWhenClosed = quitWhenClosed;
}

bool Win32Window::AfterCreate()
{
    return true;
}

void Win32Window::BeforeDestroy() {}

Win32Window *Win32Window::fromWindow(HWND window)
{
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // WM_NCCREATE is the first message that carries the CREATESTRUCT. Messages that arrive before
    // it find no object and get default handling.
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *that = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        enableFullDpiSupportIfAvailable(window);
        if (that)
            that->m_windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }

    Win32Window *that = fromWindow(window);
    if (message == WM_NCDESTROY) {
        // The window's last message: after it the window no longer refers to its object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The handles are cleared only while the object still points at this window, so a window
        // the object made afterwards keeps its handle.
        if (that && that->m_windowHandle == window) {
            that->m_windowHandle = nullptr;
            that->m_childContent = nullptr;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (that)
        return that->ProcessMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Clearing the handles first stops DestroyNativeWindow from calling DestroyWindow on a
        // window that is already being destroyed.
        m_windowHandle = nullptr;
        m_childContent = nullptr;
        DestroyNativeWindow();
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        if (suggested) {
            // The rectangle Windows suggests is already in physical pixels for the new DPI, so it
            // is applied without scaling.
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }

    case WM_SIZE:
        if (m_childContent) {
            const RECT frame = ClientRect();
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;

    case WM_ACTIVATE:
        // Activation passes the focus on to the child view, if there is one, rather than leaving
        // it on the frame.
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    }

    // Default handling goes to the window the message is for: after WM_DESTROY the object has
    // already let go of its handle.
    return DefWindowProcW(window, message, wparam, lparam);
}
