#pragma once

#include "engine/engine_embedding.h"
#include "engine_project.h"
#include "win32_window.h"

#include <memory>

// The top-level window that hosts the UI engine: once the window exists it starts the engine
// over its project, registers the native plug-ins and shows the engine's view as its child.
// Every window message is offered to the engine first.
class EngineHostWindow : public Win32Window
{
public:
    explicit EngineHostWindow(const EngineProject &project);
    ~EngineHostWindow() override;

    bool hasViewController() const { return m_viewController != nullptr; }

protected:
    LRESULT ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool AfterCreate() override;
    void BeforeDestroy() override;

private:
    struct ViewControllerDeleter
    {
        void operator()(EmbedViewController *controller) const { embedControllerDestroy(controller); }
    };

    EngineProject m_project;
    std::unique_ptr<EmbedViewController, ViewControllerDeleter> m_viewController;
};
