#include "tests/support/HeadlessSway.h"

#include "tests/support/PollUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ripple::test {

namespace fs = std::filesystem;

namespace {

// A guard against a sway that never says it runs, not a pace: it does
// within a second on an idle machine.
constexpr int kStartGuardMs = 60'000;

// weston-image's xdg-shell app_id, by which sway's criteria find its window.
constexpr const char* kViewerCriteria = "[app_id=\"^org\\.freedesktop\\.weston\\.wayland-image$\"]";

// The line the configuration's exec writes on the descriptor it is handed:
// sway runs it once its outputs and its IPC socket are there.
constexpr int kReadyDescriptor = 3;
const std::string kSayReady = "exec echo \"$WAYLAND_DISPLAY\" >&" + std::to_string(kReadyDescriptor) + "\n";

// What the host's configuration holds: the session's outputs are its
// windows, each as big as that output wants (floating, with no cap), so
// that the session's sway, not the host, sets their sizes.
const std::string kHostConfiguration = "xwayland disable\n"
                                       "floating_maximum_size -1 x -1\n"
                                       "for_window [app_id=\"^wlroots$\"] floating enable\n" +
                                       kSayReady;

std::string sizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// A line the compositor writes, read up to its end; empty when the writer
// ended (or the guard ran out) first.
std::string readLine(int end) {
    std::string line;
    pollfd ready{end, POLLIN, 0};
    while (::poll(&ready, 1, kStartGuardMs) == 1) {
        char c = 0;
        if (::read(end, &c, 1) <= 0) return "";
        if (c == '\n') return line;
        line += c;
    }
    return "";
}

// Why sway's reply to commands says it did not carry them out; empty when
// it did them all.
std::string whyCommandsFailed(const Finished& reply) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(reply.output));
    if (!document.isArray()) return "swaymsg: " + reply.error + reply.output;
    std::string why;
    for (const QJsonValue& result : document.array())
        if (!result.toObject().value("success").toBool())
            why += (why.empty() ? "" : "; ") + result.toObject().value("error").toString().toStdString();
    return why;
}

} // namespace

HeadlessSway::HeadlessSway(QSize firstOutput) {
    failure_ = missingProgram(
        {{"sway", "sway"}, {"swaymsg", "sway"}, {"grim", "grim"}, {"wtype", "wtype"}, {"weston-image", "weston"}});
    if (!failure_.empty()) return;
    hostSocket_ = session_.runtimeFolder() / "host.sock";
    socket_ = session_.runtimeFolder() / "sway.sock";
    const std::string hostDisplay = startSway("host", kHostConfiguration, std::nullopt, "headless");
    if (hostDisplay.empty()) return;
    display_ = startSway("sway", "xwayland disable\noutput WL-1 mode " + sizeText(firstOutput) + "\n" + kSayReady,
                         hostDisplay, "wayland");
    session_.setClientEnvironment({{"WAYLAND_DISPLAY", display_}, {"SWAYSOCK", socket_.string()}});
}

std::string HeadlessSway::startSway(const std::string& name, const std::string& configuration,
                                    const std::optional<std::string>& parentDisplay, const std::string& backend) {
    const fs::path config = session_.home() / (name + ".config");
    const fs::path log = session_.home() / (name + ".log");
    std::ofstream(config) << configuration;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "cannot make a pipe for " + name;
        return "";
    }
    const fs::path& socket = name == "host" ? hostSocket_ : socket_;
    const pid_t pid = session_.startServer({"sway", "--verbose", "--config", config.string()},
                                           {{"WLR_BACKENDS", backend},
                                            {"WLR_RENDERER", "pixman"},
                                            {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                            {"SWAYSOCK", socket.string()},
                                            {"WAYLAND_DISPLAY", parentDisplay}},
                                           log, std::pair{ends[1], kReadyDescriptor});
    ::close(ends[1]);
    const std::string display = pid > 0 ? readLine(ends[0]) : "";
    ::close(ends[0]);
    if (display.empty())
        failure_ = "sway (" + name + ") did not start; the end of its log:\n" + WaylandSession::tail(log);
    return display;
}

std::unique_ptr<ChildProcess> HeadlessSway::start(const std::vector<std::string>& arguments,
                                                  const EnvironmentChanges& changes, Reading reading) {
    return session_.start(arguments, changes, reading);
}

Finished HeadlessSway::run(const std::vector<std::string>& arguments, const EnvironmentChanges& changes) {
    return session_.run(arguments, changes);
}

std::string HeadlessSway::commandOf(const fs::path& socket, const std::string& command) {
    return whyCommandsFailed(run({"swaymsg", "--socket", socket.string(), "--raw", "--", command}));
}

std::string HeadlessSway::command(const std::string& command) { return commandOf(socket_, command); }

std::vector<SwayOutput> HeadlessSway::outputs() {
    const Finished reply = run({"swaymsg", "--socket", socket_.string(), "--raw", "--type", "get_outputs"});
    std::vector<SwayOutput> outputs;
    for (const QJsonValue& value : QJsonDocument::fromJson(QByteArray::fromStdString(reply.output)).array()) {
        const QJsonObject output = value.toObject();
        const QJsonObject mode = output.value("current_mode").toObject();
        const QJsonObject rect = output.value("rect").toObject();
        outputs.push_back({output.value("name").toString().toStdString(),
                           {mode.value("width").toInt(), mode.value("height").toInt()},
                           {rect.value("width").toInt(), rect.value("height").toInt()},
                           output.value("scale").toDouble(),
                           output.value("active").toBool()});
    }
    return outputs;
}

std::string HeadlessSway::createOutput(QSize pixels) {
    std::vector<std::string> before;
    for (const SwayOutput& output : outputs()) before.push_back(output.name);
    if (!command("create_output").empty()) return "";
    for (const SwayOutput& output : outputs())
        if (std::find(before.begin(), before.end(), output.name) == before.end())
            return setMode(output.name, pixels).empty() ? output.name : "";
    return "";
}

std::string HeadlessSway::removeOutput(const std::string& name) {
    // The host names an output's window after it: "wlroots - WL-2".
    const std::string why = commandOf(hostSocket_, "[title=\"^wlroots - " + name + "$\"] kill");
    if (!why.empty()) return why;
    const auto gone = [&] {
        const std::vector<SwayOutput> now = outputs();
        return std::none_of(now.begin(), now.end(), [&](const SwayOutput& output) { return output.name == name; });
    };
    return pollUntil(gone) ? "" : name + " is still there";
}

std::string HeadlessSway::setMode(const std::string& output, QSize pixels) {
    return command("output " + output + " mode " + sizeText(pixels));
}

std::string HeadlessSway::setScale(const std::string& output, double scale) {
    return command("output " + output + " scale " + std::to_string(scale));
}

QImage HeadlessSway::screenshot(const std::string& output) {
    const fs::path file = session_.home() / "screenshot.png";
    fs::remove(file);
    const Finished grim = run({"grim", "-o", output, file.string()});
    if (grim.status != 0) {
        std::cerr << "grim -o " << output << ": " << grim.error << "\n";
        return {};
    }
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

std::string HeadlessSway::pressKey(const std::string& key) {
    const Finished wtype = run({"wtype", "-k", key});
    return wtype.status == 0 ? "" : "wtype -k " + key + ": " + wtype.error;
}

fs::path HeadlessSway::writePicture(const std::string& name, QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const fs::path file = session_.home() / name;
    picture.save(QString::fromStdString(file.string()));
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    return file;
}

std::string HeadlessSway::showPicture(const fs::path& picture) {
    viewers_.push_back(start({"weston-image", picture.string()}));
    // No event says that a window is mapped: sway is asked until its
    // criteria find it.
    std::string why;
    pollUntil([&] { return (why = command(std::string(kViewerCriteria) + " focus")).empty(); });
    if (!why.empty()) return "weston-image's window did not come: " + why;
    // The viewer fits the picture to its first window and keeps that zoom;
    // its key 1 shows the picture pixel for pixel instead.
    return pressKey("1");
}

bool HeadlessSway::showPixelForPixelUntil(const std::function<bool()>& shown) {
    return pollUntil([&] {
        if (shown()) return true;
        pressKey("1");
        return false;
    });
}

std::string HeadlessSway::setPictureFullscreen(bool fullscreen) {
    return command(std::string(kViewerCriteria) + (fullscreen ? " fullscreen enable" : " fullscreen disable"));
}

} // namespace ripple::test
