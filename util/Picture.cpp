// Text pictures: the "@R " mark that keeps the fixed characters out of what is stored.
#include "util/Picture.h"

namespace reg {

namespace {
constexpr std::string_view kTypedOnly = "@R ";
} // namespace

bool pictureKeepsTypedOnly(std::string_view picture) {
    return picture.starts_with(kTypedOnly);
}

std::string_view pictureTemplate(std::string_view picture) {
    return pictureKeepsTypedOnly(picture) ? picture.substr(kTypedOnly.size()) : picture;
}

} // namespace reg
