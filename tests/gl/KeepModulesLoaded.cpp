// Linked into the OpenGL tests (and the EGL presenter's) when they are built
// with the sanitizers. Mesa unloads its driver when the X connection closes
// at the end of the program, or the EGL display is terminated, and what the driver still held then looks to the leak
// checker like memory nobody points to, allocated by code it can no longer name. So nothing loaded at run time is
// unloaded here: the driver's own pointers stay visible until the leak check, as they would without the unloading.

extern "C" int dlclose(void*);

extern "C" int dlclose(void*) { return 0; }
