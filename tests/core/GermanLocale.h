#pragma once

// The German locale (de_DE.UTF-8, a decimal comma) made for one test: compiled
// by localedef into a directory of the test's own and found through LOCPATH,
// so the machine's own set of locales is neither needed nor changed.

#include <filesystem>
#include <string>

namespace ripple::test {

class GermanLocale {
public:
    // Compiles the locale; made() tells whether that worked (localedef and
    // Debian's locale sources, package locales, are needed).
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool made() const { return made_; }
    // setlocale(LC_ALL, "de_DE.UTF-8") in this process, as Qt's application
    // does from the environment; false when the C library refuses it.
    bool use();
    // Back to the "C" locale.
    static void leave();

private:
    std::filesystem::path directory_;
    bool made_ = false;
};

} // namespace ripple::test
