#pragma once

#include <windows.h>

#include <string>

// A DPI-aware top-level Win32 window with one child window that fills its client area.
// Subclasses add behaviour through AfterCreate, BeforeDestroy and ProcessMessage.
class Win32Window
{
public:
    struct Point
    {
        Point(unsigned x, unsigned y)
            : x(x)
            , y(y)
        {}
        unsigned x;
        unsigned y;
    };

    struct Size
    {
        Size(unsigned width, unsigned height)
            : width(width)
            , height(height)
        {}
        unsigned width;
        unsigned height;
    };

    // The fixed name of the runner's window class.
    static const wchar_t *const kClassName;

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Makes the window with its origin and size given in logical pixels, scaled by the DPI of
    // the monitor nearest the origin. True when the window and everything AfterCreate does
    // succeeded.
    bool CreateNativeWindow(const std::wstring &title, const Point &origin, const Size &size);

    // Destroys the window, if any.
    void DestroyNativeWindow();

    // Makes the given window the child that fills the client area, and gives it the focus.
    void AttachChildView(HWND content);

    RECT ClientRect() const;

    // When set, destroying the window ends the thread's message loop.
    void SetQuitWhenClosed(bool quitWhenClosed);

    HWND windowHandle() const { return m_windowHandle; }
    HWND childHandle() const { return m_childContent; }

    // The number of live Win32Window objects in the process.
    static int liveWindowCount();

    // Logical pixels to physical ones at a scale (DPI / 96), truncated.
    static int scaleToPhysical(unsigned logical, double scale);

    // The window procedure of the class.
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

protected:
    virtual LRESULT ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool AfterCreate();
    virtual void BeforeDestroy();

private:
    // The steps of DestroyNativeWindow that follow BeforeDestroy.
    void destroyWindowAndClass();
    static Win32Window *fromWindow(HWND window);

    bool m_quitWhenClosed = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
};
