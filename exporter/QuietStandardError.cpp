#include "exporter/QuietStandardError.h"

#include <fcntl.h>
#include <unistd.h>

namespace ripple::exporter {

QuietStandardError::QuietStandardError()
    : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)), nowhere_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}

QuietStandardError::~QuietStandardError() {
    if (saved_ >= 0) ::close(saved_);
    if (nowhere_ >= 0) ::close(nowhere_);
}

// Without a copy of standard error (none was open) or /dev/null, nothing is
// moved: a library's line is then the lesser harm.
QuietStandardError::Hush::Hush(const QuietStandardError& quiet) : quiet_(quiet) {
    if (quiet_.saved_ >= 0 && quiet_.nowhere_ >= 0) ::dup2(quiet_.nowhere_, STDERR_FILENO);
}

QuietStandardError::Hush::~Hush() {
    if (quiet_.saved_ >= 0 && quiet_.nowhere_ >= 0) ::dup2(quiet_.saved_, STDERR_FILENO);
}

} // namespace ripple::exporter
