// Starts a program on the X display and reports, on one line, how long its top-level window took
// to be mapped and to show its first painted frame, and how much memory the program holds once
// it has settled:
//
//   startup_probe [--title T] [--size WxH] [--settle-ms N] [--timeout-ms N] [--maps FILE] [--log FILE] [--shot FILE]
//                 -- program [arguments...]
//
// prints "mapped_ms=… painted_ms=… rss_kb=… private_kb=… geometry=WxH"; with --maps it also copies
// the program's memory map (/proc/<pid>/maps) at that moment into FILE. The program's output goes
// to the --log file, else nowhere. --shot saves the window as it was when it counted as painted
// (a binary PPM), to see that the first frame is the one meant. The window is the first
// top-level window mapped with the title T and the size WxH (any, when not given; a splash screen
// that comes up first is not the window). "Painted" is the first
// moment a strip across the window's upper part differs from what the window showed when it was
// mapped (the server's unpainted background); a window whose first frame is already there at the
// first look counts as painted then. The program is asked to close with SIGTERM at the end, and
// killed if it has not closed within two seconds.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string windowTitle(xcb_connection_t *connection, xcb_window_t window)
{
    for (const char *name : {"_NET_WM_NAME", "WM_NAME"}) {
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        if (!atom)
            continue;
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::free(atom);
        if (!property)
            continue;
        const int length = xcb_get_property_value_length(property);
        std::string title(static_cast<const char *>(xcb_get_property_value(property)), std::max(0, length));
        std::free(property);
        if (!title.empty())
            return title;
    }
    return {};
}

// A one-pixel strip across the window an eighth of its height from the top (clear of a splash screen
// centred over it), or nothing while it cannot be read.
std::optional<std::vector<uint8_t>> sampleStrip(xcb_connection_t *connection, xcb_window_t window, int width,
                                                int height)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(height / 8), uint16_t(width), 1, ~0u),
        nullptr);
    if (!image)
        return std::nullopt;
    const uint8_t *data = xcb_get_image_data(image);
    std::vector<uint8_t> strip(data, data + xcb_get_image_data_length(image));
    std::free(image);
    return strip;
}

bool uniform(const std::vector<uint8_t> &strip)
{
    for (size_t i = 4; i + 3 < strip.size(); i += 4) {
        if (std::memcmp(&strip[i], &strip[0], 3) != 0)
            return false;
    }
    return true;
}

// The window's picture as a binary PPM (24-bit TrueColor visuals, as on the virtual X server).
void saveShot(xcb_connection_t *connection, xcb_window_t window, int width, int height, const std::string &file)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!image)
        return;
    const uint8_t *data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (int i = 0; i + 3 < length && i / 4 < width * height; i += 4) {
        const char rgb[3] = {char(data[i + 2]), char(data[i + 1]), char(data[i])};
        out.write(rgb, 3);
    }
    std::free(image);
}

// Resident and private memory of a process in kB, from /proc/<pid>/smaps_rollup. Private memory is
// what the process has written for itself (heap, pictures, relocated tables): its dirty private
// pages. Clean pages of its libraries count as resident, not as private, whether or not another
// process happens to map them too.
std::pair<long, long> memoryOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    long rss = -1;
    long privateKb = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "Rss:")
            rss = value;
        else if (key == "Private_Dirty:")
            privateKb += value;
    }
    return {rss, rss < 0 ? -1 : privateKb};
}

void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto asked = Clock::now();
    while (msSince(asked) < 2000) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: startup_probe [--title T] [--size WxH] [--settle-ms N] [--timeout-ms N] [--maps FILE] -- program "
        "[arguments...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string title;
    int wantWidth = 0;
    int wantHeight = 0;
    std::string mapsFile;
    std::string logFile;
    std::string shotFile;
    int settleMs = 1500;
    int timeoutMs = 20000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return usage();
        if (arg == "--title")
            title = argv[++first];
        else if (arg == "--size") {
            if (std::sscanf(argv[++first], "%dx%d", &wantWidth, &wantHeight) != 2)
                return usage();
        } else if (arg == "--settle-ms")
            settleMs = std::atoi(argv[++first]);
        else if (arg == "--timeout-ms")
            timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--maps")
            mapsFile = argv[++first];
        else if (arg == "--log")
            logFile = argv[++first];
        else if (arg == "--shot")
            shotFile = argv[++first];
        else
            return usage();
    }
    if (first >= argc)
        return usage();

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        // The program's own output would mix with the figures: it goes to the log, or nowhere.
        const int log = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::close(log);
        }
        ::execvp(argv[first], argv + first);
        std::perror("startup_probe: exec");
        ::_exit(127);
    }

    xcb_window_t window = 0;
    int width = 0;
    int height = 0;
    double mappedMs = -1;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!window && msSince(start) < timeoutMs) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            ::poll(&watch, 1, 5);
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "startup_probe: the program ended before its window was mapped\n");
                return 1;
            }
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double at = msSince(start);
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!map->override_redirect && (title.empty() || windowTitle(connection, map->window) == title)) {
                xcb_get_geometry_reply_t *geometry =
                    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, map->window), nullptr);
                const bool sized =
                    geometry && (wantWidth == 0 || (geometry->width == wantWidth && geometry->height == wantHeight));
                if (geometry && sized) {
                    window = map->window;
                    width = geometry->width;
                    height = geometry->height;
                    mappedMs = at;
                }
                std::free(geometry);
            }
        }
        std::free(event);
    }
    if (!window) {
        std::fprintf(stderr, "startup_probe: no window%s%s was mapped in time\n", title.empty() ? "" : " titled ",
                     title.c_str());
        stop(pid);
        return 1;
    }

    double paintedMs = -1;
    std::optional<std::vector<uint8_t>> unpainted = sampleStrip(connection, window, width, height);
    if (unpainted && !uniform(*unpainted))
        paintedMs = msSince(start);
    while (paintedMs < 0 && msSince(start) < timeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = sampleStrip(connection, window, width, height);
        if (!now)
            continue;
        if (!unpainted)
            unpainted = now;
        else if (*now != *unpainted)
            paintedMs = msSince(start);
    }

    if (!shotFile.empty() && paintedMs >= 0)
        saveShot(connection, window, width, height, shotFile);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const auto [rssKb, privateKb] = memoryOf(pid);
    if (!mapsFile.empty()) {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::ofstream(mapsFile) << maps.rdbuf();
    }
    std::printf("mapped_ms=%.1f painted_ms=%.1f rss_kb=%ld private_kb=%ld geometry=%dx%d\n", mappedMs, paintedMs, rssKb,
                privateKb, width, height);
    std::fflush(stdout);
    stop(pid);
    xcb_disconnect(connection);
    return paintedMs < 0 ? 1 : 0;
}
