// make-backdrop OUTPUT.bmp: paints the program's backdrop picture, run by the
// build so that the picture is always made by our own code.

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "tools/painters/backdrop/BackdropScene.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-backdrop OUTPUT.bmp\n");
        return 2;
    }
    try {
        const ripple::OwnedByteGrid picture = ripple::tools::paintBackdrop();
        ripple::writeIndexedBmp(argv[1], picture.view(), ripple::defaultPalette());
    } catch (const ripple::Failure& failure) {
        std::fprintf(stderr, "make-backdrop: %s\n", failure.what());
        return 1;
    }
    return 0;
}
