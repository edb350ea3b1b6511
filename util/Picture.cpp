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

std::string shownThroughPicture(std::string_view picture, std::string_view kept) {
    const std::string_view places = pictureTemplate(picture);
    std::string shown;
    size_t next = 0;
    for (const char place : places) {
        if (place != '9') {
            shown += place;
            continue;
        }
        if (next >= kept.size() || kept[next] < '0' || kept[next] > '9')
            return std::string(kept);
        shown += kept[next++];
    }
    return next == kept.size() ? shown : std::string(kept);
}

} // namespace reg
