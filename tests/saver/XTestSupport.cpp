/*
 * Gives tests a raw xcb connection for making, reading and listing windows, and a child process
 * with its own environment, log, user and directory. Window queries wait for the server's reply
 * and give an empty result when there is none, while changes are flushed or followed by a round
 * trip so that they do not stay in xcb's buffer. Waiting is by polling: a child's end is noticed
 * through the same loop that tests use for conditions on the screen.
 */
#include "tests/saver/XTestSupport.h"

#include "platform/qt/xcb/XcbReply.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ripple::test {

namespace {

const xcb_screen_t* firstScreen(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }

} // namespace

// The fraction, 0 to 1, of pixels whose three channels each lie within the tolerance. With
// tolerance 8, 0xf80000 is near 0xff0000 (red differs by 7) and 0xf60000 is not (by 9). An empty
// picture gives 0 instead of dividing by zero.
double Pixels::shareNear(std::uint32_t colour, int tolerance) const {
    if (rgb.empty()) return 0.0;
    std::size_t near = 0;
    for (const std::uint32_t p : rgb) {
        bool close = true;
        for (int shift : {0, 8, 16})
            close = close && std::abs(int((p >> shift) & 0xff) - int((colour >> shift) & 0xff)) <= tolerance;
        near += close ? 1 : 0;
    }
    return double(near) / double(rgb.size());
}

// xcb_connect returns a connection object even on failure, so the error has to be asked for, and
// the destructor can disconnect either way.
XDisplay::XDisplay() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) ADD_FAILURE() << "no X server at DISPLAY";
}

XDisplay::~XDisplay() { xcb_disconnect(connection_); }

std::uint32_t XDisplay::root() const { return firstScreen(connection_)->root; }

std::uint32_t XDisplay::createWindow(int width, int height, std::uint32_t background) {
    const xcb_screen_t* screen = firstScreen(connection_);
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {background};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, std::uint16_t(width),
                      std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(connection_, window);
    // The reply comes only after the server has handled the requests before it, so the create and
    // map requests are processed when the id is returned.
    qt::XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // a round trip
    return window;
}

// Only sends the request; a caller that needs the new size has to poll for it.
void XDisplay::resize(std::uint32_t window, int width, int height) {
    const std::uint32_t values[] = {std::uint32_t(width), std::uint32_t(height)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection_);
}

void XDisplay::destroy(std::uint32_t window) {
    xcb_destroy_window(connection_, window);
    xcb_flush(connection_);
}

Pixels XDisplay::read(std::uint32_t window) {
    Pixels pixels;
    const auto wh = size(window);
    if (!wh) return pixels;
    const qt::XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          std::uint16_t(wh->first), std::uint16_t(wh->second), ~0u),
                            nullptr));
    if (image == nullptr) return pixels;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const std::size_t count = std::size_t(wh->first) * std::size_t(wh->second);
    // The copy below takes four bytes for each pixel: a 100 by 50 window needs 20000. A shallower
    // image has fewer and is given back as empty.
    if (std::size_t(xcb_get_image_data_length(image.get())) < count * 4) return pixels;
    pixels.width = wh->first;
    pixels.height = wh->second;
    pixels.rgb.assign(data, data + count);
    // The top byte carries no colour; clearing it lets pixels be compared with plain 0xRRGGBB
    // values.
    for (std::uint32_t& p : pixels.rgb) p &= 0xffffff;
    return pixels;
}

// Bottom of the stack first, as X reports it. A window that is gone looks the same as one without
// children.
std::vector<std::uint32_t> XDisplay::children(std::uint32_t window) {
    const qt::XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (tree == nullptr) return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    return {first, first + xcb_query_tree_children_length(tree.get())};
}

std::optional<std::pair<int, int>> XDisplay::size(std::uint32_t window) {
    const qt::XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (geometry == nullptr) return std::nullopt;
    return std::pair{int(geometry->width), int(geometry->height)};
}

void XDisplay::paintRootStripes(std::uint32_t first, std::uint32_t second, int stripe) {
    const xcb_screen_t* screen = firstScreen(connection_);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen->root_depth, pixmap, screen->root, screen->width_in_pixels,
                      screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    for (int x = 0; x < screen->width_in_pixels; x += stripe) {
        // With stripes 100 wide, x = 200 gives 2, even, so the first colour. The width must be
        // above zero or the loop would not advance.
        const std::uint32_t colour[] = {(x / stripe) % 2 == 0 ? first : second};
        xcb_change_gc(connection_, gc, XCB_GC_FOREGROUND, colour);
        const xcb_rectangle_t r{std::int16_t(x), 0, std::uint16_t(stripe), screen->height_in_pixels};
        xcb_poly_fill_rectangle(connection_, pixmap, gc, 1, &r);
    }
    const std::uint32_t values[] = {pixmap};
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_BACK_PIXMAP, values);
    // Zero width and height reach to the window's edges, so the whole root is repainted with the
    // new background. The server keeps the pixmap's contents for the root after the id is freed.
    xcb_clear_area(connection_, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, pixmap);
    qt::XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

Child::Child(std::vector<std::string> args, const std::map<std::string, std::string>& overrides,
             const std::string& logPath, std::optional<UserIds> user, const std::optional<std::string>& directory) {
    std::map<std::string, std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    // Applied after the inherited variables, so an override replaces one of the same name.
    for (const auto& [name, value] : overrides) environment[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    // Pointers are taken only once the entries are complete, since a growing vector may move its
    // strings. All of this is built before the fork, so the child has no need to allocate.
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool dropToUser = user && ::geteuid() == 0;

    pid_ = ::fork();
    if (pid_ == 0) {
        // Appending keeps what earlier children wrote to the same log. This descriptor closes at
        // exec, while its copies on 1 and 2 stay open.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // Groups go first, while the process is still root: after setuid it may no longer change
        // them.
        if (dropToUser) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0 ||
                ::chdir("/") != 0)
                ::_exit(126);
        }
        // Runs after the change of user, so that user must be able to enter the directory. Exit
        // status 125 means this step failed, 126 the change of user, 127 the exec.
        if (directory && ::chdir(directory->c_str()) != 0) ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "cannot start " << args.front();
}

Child::~Child() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        // Collects the killed process so that no zombie is left.
        waitForEnd(std::chrono::seconds(10));
    }
}

// Also collects the end: waitpid yields a status only once, so it is stored and later calls answer
// from it. A failed fork counts as not running, which keeps kill from being given -1, meaning
// every process.
bool Child::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
}

// The result is the raw wait status, to be read with WIFEXITED and its kin, or nothing if the
// child outlasts the timeout.
std::optional<int> Child::waitForEnd(std::chrono::seconds timeout) {
    eventually([this] { return !running(); }, timeout);
    return status_;
}

void Child::signal(int number) {
    // Until its end is collected the child keeps its pid, so the number cannot have passed to
    // another process.
    if (running()) ::kill(pid_, number);
}

// The condition is tested at least once, even with a zero timeout, and a slow one can overrun the
// deadline because time is checked only between tests.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string hackPath() { return RIPPLE_HACK_PATH; }

} // namespace ripple::test
