// Linked into the tests when they are built with the sanitizers: leaks that
// live inside system libraries are not ours to mend, so the leak checker is
// told to pass over them wherever the tests are run from.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libEGL\n"
           "leak:libGLX\n";
}
