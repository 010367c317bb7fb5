/*
 * Takes the picture path from the sibling directory "ripple"; hackDirectory must not end in a
 * slash.
 */
#include "app/hack/FallbackPicture.h"

#include "animation/Form1.h"

#include <filesystem>

namespace ripple {

std::string fallbackPicture(const std::string& hackDirectory) {
    return Form1::picturePath((std::filesystem::path(hackDirectory).parent_path() / "ripple").string());
}

} // namespace ripple
