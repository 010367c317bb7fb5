#pragma once

// x264 writes some of its notes, a failed allocation among them, straight to
// standard error, past libavcodec's log level; the user is to see one line
// of ours instead. While a Hush made from a QuietStandardError lives,
// descriptor 2 points at /dev/null; afterwards it is standard error again,
// so the program's own lines, written between the library's calls, get out.

namespace ripple::exporter {

class QuietStandardError {
public:
    // Keeps a copy of standard error and /dev/null open for the hushes.
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

    class Hush {
    public:
        explicit Hush(const QuietStandardError& quiet);
        ~Hush();
        Hush(const Hush&) = delete;
        Hush& operator=(const Hush&) = delete;

    private:
        const QuietStandardError& quiet_;
    };

private:
    int saved_ = -1;   // standard error as it was
    int nowhere_ = -1; // /dev/null
};

} // namespace ripple::exporter
