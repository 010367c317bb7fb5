#include "tests/core/GermanLocale.h"

#include "tests/support/ChildProcess.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <system_error>

namespace ripple::test {

namespace {

constexpr const char* kName = "de_DE.UTF-8";

// Runs localedef with its output silenced; true when it made the locale.
bool compile(const std::filesystem::path& into) {
    const std::string out = (into / kName).string();
    // localedef says where its sources fall short of its own checks even
    // when it succeeds; only its status matters here.
    ChildOptions localedef;
    localedef.arguments = {"localedef", "-i", "de_DE", "-f", "UTF-8", out};
    const pid_t child = startChild(localedef);
    if (child <= 0) return false;
    const int status = waitForChild(child);
    // Status 1 means warnings only; the locale is there.
    return status >= 0 && status <= 1 && std::filesystem::exists(into / kName / "LC_NUMERIC");
}

} // namespace

GermanLocale::GermanLocale() {
    char pattern[] = "/tmp/ripple-locale-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    made_ = compile(directory_);
}

GermanLocale::~GermanLocale() {
    leave();
    std::error_code error;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, error);
}

bool GermanLocale::use() {
    if (!made_) return false;
    ::setenv("LOCPATH", directory_.c_str(), 1);
    return std::setlocale(LC_ALL, kName) != nullptr;
}

void GermanLocale::leave() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
}

} // namespace ripple::test
