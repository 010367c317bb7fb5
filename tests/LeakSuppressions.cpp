// Linked into the tests when they are built with the sanitizers: leaks that
// live inside system libraries are not ours to mend, so the leak checker is
// told to pass over them wherever the tests are run from, without a word:
// a program's standard error is the one line it means to write.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           // x264 keeps what it had made when it refuses to start a second
           // pass at too low a rate; ripple-render reports that and ends.
           "leak:libx264\n";
}
