#include "app/screensaver/FallbackPicture.h"

#include "animation/PictureChoice.h"

#include <filesystem>
#include <optional>

namespace ripple {

std::string fallbackPicture(const std::string& hackDirectory) {
    const std::string programDirectory = (std::filesystem::path(hackDirectory).parent_path() / "ripple").string();
    return choosePicture(std::nullopt, PictureEnvironment::ofThisProcess(programDirectory)).path;
}

} // namespace ripple
