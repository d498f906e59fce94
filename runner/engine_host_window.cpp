/*
 * Starts the engine only after the base class has made the window, sized to the window's client
 * area, and shuts it down in BeforeDestroy or in the destructor, whichever runs first; resetting
 * an already empty pointer does nothing. Each message goes to the engine before the base window's
 * own handling.
 */
#include "engine_host_window.h"

#include "plugin_registration.h"

EngineHostWindow::EngineHostWindow(const EngineProject &project)
    : m_project(project)
{}

EngineHostWindow::~EngineHostWindow()
{
    // The engine goes first; the base part then destroys the window.
    m_viewController.reset();
}

bool EngineHostWindow::AfterCreate()
{
    if (!Win32Window::AfterCreate())
        return false;

    // The view gets the client area's size, right minus left by bottom minus top, in the window's
    // physical pixels.
    const RECT frame = ClientRect();
    const EngineProject::Desc desc(m_project);
    // A controller held before is shut down and replaced.
    m_viewController.reset(embedControllerCreate(frame.right - frame.left, frame.bottom - frame.top, desc.get()));
    if (!m_viewController)
        return false;

    EmbedEngine *engine = embedControllerEngine(m_viewController.get());
    EmbedView *view = embedControllerView(m_viewController.get());
    // A view without a window counts as no view.
    HWND viewWindow = view ? embedViewWindow(view) : nullptr;
    if (!engine || !viewWindow)
        return false;

    // Plug-ins are registered while the engine already runs and before its view becomes the
    // window's child.
    RegisterAllPlugins(engine);
    AttachChildView(viewWindow);
    return true;
}

void EngineHostWindow::BeforeDestroy()
{
    m_viewController.reset();
}

LRESULT EngineHostWindow::ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (m_viewController) {
        LRESULT result = 0;
        if (embedControllerHandleTopLevelMessage(m_viewController.get(), window, message, wparam, lparam, &result))
            return result;
    }

    // A font change that the engine did not consume is not swallowed here: after the engine
    // reloads its fonts, the message still reaches the base window.
    if (message == WM_FONTCHANGE && m_viewController) {
        if (EmbedEngine *engine = embedControllerEngine(m_viewController.get()))
            embedEngineReloadSystemFonts(engine);
    }

    return Win32Window::ProcessMessage(window, message, wparam, lparam);
}
