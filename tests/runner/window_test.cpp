/*
 * Tests the Win32 window and its engine-hosting subclass against an engine driven by the standin*
 * calls, which set the DPI answer, failures and consumed messages and keep a record of lines that
 * the tests read back. Each fixture test starts from a reset engine at 96 DPI. Each one ends by
 * draining pending messages, including any WM_QUIT, so one test's messages cannot reach the next.
 * The tests cover DPI scaling, how the view follows size and focus, the order of shutdown, failed
 * creation, class registration counted by live objects, and windows that outlive their object.
 */
#include "engine/standin_control.h"
#include "engine_host_window.h"
#include "engine_project.h"
#include "resource.h"
#include "standin_record.h"
#include "win32_window.h"
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Makes ProcessMessage public so tests can deliver a message with a null handle, before the window
// exists or after it is gone.
class TestHostWindow : public EngineHostWindow
{
public:
    using EngineHostWindow::EngineHostWindow;
    using EngineHostWindow::ProcessMessage;
};

EngineProject testProject()
{
    return EngineProject(L"data", L"C:\\felthaven");
}

// These are logical pixels. At 96 DPI they equal physical pixels, and at other densities they
// scale as kDpiCases shows.
const Win32Window::Point kOrigin(10, 10);
const Win32Window::Size kSize(1280, 720);

bool classRegistered()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A non-zero answer means the class name is still registered for this module.
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kClassName, &windowClass) != 0;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT taken here is dropped rather than dispatched, and draining goes on until the
        // queue is empty.
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool quitPosted(WPARAM *exitCode)
{
    MSG message;
    // The filter takes only WM_QUIT, so other queued messages stay in place. exitCode is written
    // only when a quit is found.
    if (!PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *exitCode = message.wParam;
    return true;
}

// The child's rectangle in its parent's client coordinates.
RECT childRectInParent(HWND child, HWND parent)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    // A null source treats the rectangle as screen coordinates. The count of 2 maps its top-left
    // and bottom-right corners as two POINTs.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

::testing::AssertionResult sameRect(const RECT &actual, const RECT &expected)
{
    if (EqualRect(&actual, &expected))
        return ::testing::AssertionSuccess();
    // The failure message gives both rectangles, so a mismatch shows each edge.
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ") instead of (" << expected.left << ", " << expected.top
                                         << ", " << expected.right << ", " << expected.bottom << ")";
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standinReset();
        standinSetDpi(96);
    }

    void TearDown() override
    {
        // Messages the test left queued run now, while the engine's state is still set. Only after
        // that are quit messages drained and the state reset.
        pumpMessages();
        WPARAM ignored = 0;
        while (quitPosted(&ignored)) {
        }
        standinReset();
    }
};

struct DpiCase
{
    int dpi;
    RECT expected; // left, top, right, bottom in physical pixels
};

const DpiCase kDpiCases[] = {
    {96, {10, 10, 10 + 1280, 10 + 720}},
    {120, {12, 12, 12 + 1600, 12 + 900}},
    {144, {15, 15, 15 + 1920, 15 + 1080}},
    {168, {17, 17, 17 + 2240, 17 + 1260}},
};

TEST(ScaleToPhysical, ScalesLogicalPixelsAndTruncates)
{
    for (const DpiCase &c : kDpiCases) {
        const double scale = c.dpi / 96.0;
        // Origin and size are scaled separately and then added, which is how the expected right
        // edge of 12 + 1600 arises.
        const RECT scaled{Win32Window::scaleToPhysical(10, scale), Win32Window::scaleToPhysical(10, scale),
                          Win32Window::scaleToPhysical(10, scale) + Win32Window::scaleToPhysical(1280, scale),
                          Win32Window::scaleToPhysical(10, scale) + Win32Window::scaleToPhysical(720, scale)};
        EXPECT_TRUE(sameRect(scaled, c.expected)) << c.dpi << " DPI";
    }
}

TEST_F(WindowTest, TheWindowOpensScaledByTheMonitorsDpi)
{
    for (const DpiCase &c : kDpiCases) {
        standinSetDpi(c.dpi);
        // Each pass makes a new window at the new density and destroys it at the end of the pass.
        Win32Window window;
        ASSERT_TRUE(window.CreateNativeWindow(L"Felthaven", kOrigin, kSize)) << c.dpi << " DPI";
        RECT rect{};
        GetWindowRect(window.windowHandle(), &rect);
        EXPECT_TRUE(sameRect(rect, c.expected)) << c.dpi << " DPI";
        wchar_t title[32] = {};
        GetWindowTextW(window.windowHandle(), title, 32);
        EXPECT_STREQ(title, L"Felthaven");
        EXPECT_TRUE(GetWindowLongW(window.windowHandle(), GWL_STYLE) & WS_VISIBLE);
    }
    // Only the last density is checked in the record. The loop ends on 168, so at least one "dpi
    // 168 set" line must be there.
    EXPECT_GE(countOf(standinRecordLines(), "dpi 168 set"), 1);
}

TEST_F(WindowTest, AMonitorWithoutAnAnswerCountsAsStandardDensity)
{
    // A density of 0 stands for a monitor that gives no answer. The window must then match the 96
    // DPI case.
    standinSetDpi(0);
    Win32Window window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    RECT rect{};
    GetWindowRect(window.windowHandle(), &rect);
    EXPECT_TRUE(sameRect(rect, kDpiCases[0].expected));
}

TEST_F(WindowTest, WithoutThePerMonitorCallTheDevicesDpiIsTaken)
{
    standinSetDpi(-1);
    standinSetPerMonitorDpiMissing(1);
    Win32Window window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    // Exactly one dpi query must happen, and its line must end in " device" and must not report 0.
    const std::vector<std::string> dpiLines = linesStartingWith(standinRecordLines(), "dpi ");
    ASSERT_EQ(dpiLines.size(), 1u);
    EXPECT_EQ(dpiLines[0].substr(dpiLines[0].rfind(' ')), " device");
    EXPECT_NE(dpiLines[0], "dpi 0 device");
}

TEST_F(WindowTest, ADpiChangeTakesTheSuggestedRectangle)
{
    Win32Window window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND hwnd = window.windowHandle();

    // 1600×900 is kSize at 120 DPI, moved away from the origin, so both the move and the resize
    // can be seen.
    RECT suggested{140, 60, 140 + 1600, 60 + 900};
    EXPECT_EQ(SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_TRUE(sameRect(rect, suggested));

    // A message without its rectangle leaves the window where it is.
    EXPECT_EQ(SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), 0), 0);
    GetWindowRect(hwnd, &rect);
    EXPECT_TRUE(sameRect(rect, suggested));
}

TEST_F(WindowTest, TheEngineStartsAtTheClientSizeAndItsViewFillsTheClientArea)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND hwnd = host.windowHandle();
    HWND child = host.childHandle();
    ASSERT_NE(child, nullptr);
    // The engine's view window must be the host's child, set inside the top-level window.
    EXPECT_EQ(child, standinLastViewWindow());
    EXPECT_EQ(GetParent(child), hwnd);

    const RECT client = host.ClientRect();
    EXPECT_GT(client.right, 0);
    const std::vector<std::string> creates = linesStartingWith(standinRecordLines(), "controller create ");
    ASSERT_EQ(creates.size(), 1u);
    // The expected line uses the client rectangle's right and bottom as width and height.
    EXPECT_EQ(creates[0], "controller create " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    EXPECT_TRUE(sameRect(childRectInParent(child, hwnd), client));
}

TEST_F(WindowTest, TheViewFollowsEveryResize)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND hwnd = host.windowHandle();
    HWND child = host.childHandle();

    // The sizes both grow and shrink the window, so the view is checked in each direction.
    const SIZE sizes[] = {{900, 640}, {1500, 1000}, {420, 300}};
    for (const SIZE &size : sizes) {
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT client = host.ClientRect();
        EXPECT_TRUE(sameRect(childRectInParent(child, hwnd), client)) << size.cx << "x" << size.cy;
    }
    // Every message went to the engine first.
    EXPECT_GE(standinHookCount(WM_SIZE), 3);
}

TEST_F(WindowTest, ActivatingTheWindowGivesTheViewTheFocus)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND hwnd = host.windowHandle();
    HWND child = host.childHandle();

    // Focus goes to the parent first, so the later check shows that WM_ACTIVATE moved it to the
    // view.
    SetFocus(hwnd);
    ASSERT_NE(GetFocus(), child);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_EQ(GetFocus(), child);
}

TEST_F(WindowTest, AFontChangeReloadsFontsOnlyWhileTheEngineRuns)
{
    TestHostWindow host(testProject());
    // Before the window and its engine exist.
    host.ProcessMessage(nullptr, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(countOf(standinRecordLines(), "reload fonts"), 0);

    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    SendMessageW(host.windowHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(countOf(standinRecordLines(), "reload fonts"), 1);

    // After the engine was shut down with the window.
    host.DestroyNativeWindow();
    EXPECT_FALSE(host.hasViewController());
    host.ProcessMessage(nullptr, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(countOf(standinRecordLines(), "reload fonts"), 1);
}

TEST_F(WindowTest, AMessageTheEngineConsumesEndsThere)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND hwnd = host.windowHandle();

    // The engine reports WM_APP + 7 as consumed with 4242, and the host must return that value as
    // is. WM_APP + 8 is not consumed and gets 0, but the engine still saw it once.
    standinSetConsumedMessage(WM_APP + 7, 4242);
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 7, 0, 0), 4242);
    EXPECT_EQ(SendMessageW(hwnd, WM_APP + 8, 0, 0), 0);
    EXPECT_EQ(standinHookCount(WM_APP + 8), 1);

    // When the engine consumes WM_FONTCHANGE, the host's own font reload never runs.
    standinSetConsumedMessage(WM_FONTCHANGE, 0);
    SendMessageW(hwnd, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(countOf(standinRecordLines(), "reload fonts"), 0);
}

TEST_F(WindowTest, ClosingTheWindowShutsTheEngineDownAndEndsTheLoop)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    // Only with this set does closing post a quit. The next test covers the case without it.
    host.SetQuitWhenClosed(true);
    HWND hwnd = host.windowHandle();

    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.windowHandle(), nullptr);
    EXPECT_FALSE(host.hasViewController());
    const std::vector<std::string> shutdown =
        linesStartingWithAny(standinRecordLines(), {"engine shut down", "controller destroy"});
    // The engine must shut down before its controller is destroyed, in that order and each once.
    EXPECT_EQ(shutdown, (std::vector<std::string>{"engine shut down", "controller destroy"}));
    // 99 is set in advance, so reading 0 afterwards shows the quit's exit code was written.
    WPARAM exitCode = 99;
    ASSERT_TRUE(quitPosted(&exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST_F(WindowTest, ClosingWithoutQuitWhenClosedLeavesTheLoopRunning)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    SendMessageW(host.windowHandle(), WM_CLOSE, 0, 0);
    WPARAM exitCode = 0;
    EXPECT_FALSE(quitPosted(&exitCode));
}

TEST_F(WindowTest, WithoutAnEngineOrAViewTheWindowFailsAndIsDestroyedWithItsObject)
{
    // Each failure is run from a fresh reset. The controller is destroyed once, except when the
    // controller itself was never made.
    const int failures[] = {StandinNoEngine, StandinNoView, StandinNoController};
    for (int failure : failures) {
        standinReset();
        standinSetDpi(96);
        standinSetFailure(failure);
        HWND hwnd = nullptr;
        {
            TestHostWindow host(testProject());
            EXPECT_FALSE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize)) << failure;
            hwnd = host.windowHandle();
            EXPECT_TRUE(IsWindow(hwnd)) << failure;
        }
        EXPECT_FALSE(IsWindow(hwnd)) << failure;
        const std::vector<std::string> lines = standinRecordLines();
        // No plug-in was registered and no view attached.
        EXPECT_TRUE(linesStartingWith(lines, "registrar ").empty()) << failure;
        EXPECT_EQ(countOf(lines, "view focus"), 0) << failure;
        EXPECT_EQ(countOf(lines, "controller destroy"), failure == StandinNoController ? 0 : 1) << failure;
    }
}

TEST_F(WindowTest, CreatingAgainReplacesTheWindowAndTheEngine)
{
    TestHostWindow host(testProject());
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    HWND first = host.windowHandle();
    // Creating on an object that already has a window destroys the old window and its controller
    // before making new ones.
    ASSERT_TRUE(host.CreateNativeWindow(L"Felthaven", kOrigin, kSize));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(host.windowHandle()));
    const std::vector<std::string> lines = standinRecordLines();
    EXPECT_EQ(linesStartingWith(lines, "controller create ").size(), 2u);
    EXPECT_EQ(countOf(lines, "controller destroy"), 1);
}

TEST_F(WindowTest, TheClassStaysRegisteredWhileAnyWindowObjectLives)
{
    // The count follows live objects, not windows: it is 2 before either window is created.
    ASSERT_EQ(Win32Window::liveWindowCount(), 0);

    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    EXPECT_EQ(Win32Window::liveWindowCount(), 2);
    ASSERT_TRUE(first->CreateNativeWindow(L"one", kOrigin, kSize));
    ASSERT_TRUE(second->CreateNativeWindow(L"two", kOrigin, kSize));
    EXPECT_TRUE(classRegistered());

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kClassName, &windowClass));
    EXPECT_NE(windowClass.hIcon, nullptr);
    // The class is registered with an icon and redraws on horizontal and vertical resizing.
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));

    // Destroying windows, and even one object, keeps the class. It is unregistered only when the
    // last object goes, and registered again by the next creation.
    first->DestroyNativeWindow();
    EXPECT_TRUE(classRegistered());
    first.reset();
    EXPECT_TRUE(classRegistered());
    second->DestroyNativeWindow();
    EXPECT_TRUE(classRegistered()) << "the second object still lives";
    second.reset();
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(classRegistered());

    // And it comes back for the next window.
    Win32Window third;
    EXPECT_TRUE(third.CreateNativeWindow(L"three", kOrigin, kSize));
    EXPECT_TRUE(classRegistered());
}

TEST_F(WindowTest, AWindowThatOutlivesItsObjectNoLongerReachesIt)
{
    // The window belongs to another thread, so destroying the object cannot destroy it.
    auto *object = new Win32Window();
    HWND window = nullptr;
    // Manual-reset events, initially unset: created tells the test the window exists, finish lets
    // the owner thread end.
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        if (object->CreateNativeWindow(L"owned elsewhere", kOrigin, kSize))
            window = object->windowHandle();
        SetEvent(created);
        // The wait wakes on finish or on any input, including messages sent from this thread.
        // Pumping then lets the owner thread answer the SendMessage calls below.
        while (MsgWaitForMultipleObjects(1, &finish, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            pumpMessages();
        if (window)
            DestroyWindow(window);
    });
    WaitForSingleObject(created, INFINITE);
    ASSERT_NE(window, nullptr);

    delete object;
    EXPECT_TRUE(IsWindow(window));
    // The deleted object's pointer was cleared from the window's user data, so later messages find
    // no object.
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
    // Messages now get the default handling instead of reaching the deleted object.
    EXPECT_EQ(SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(SendMessageW(window, WM_APP + 1, 0, 0), 0);

    // The owner thread destroys the window itself, since a window can only be destroyed by the
    // thread that owns it.
    SetEvent(finish);
    owner.join();
    EXPECT_FALSE(IsWindow(window));
    CloseHandle(created);
    CloseHandle(finish);
}

} // namespace
