// The picture of a text field: the form its text box gives what is typed. Each "9" is one digit;
// any other character stands fixed in its place. A picture that begins "@R " shows its fixed
// characters but keeps only what was typed: "@R 999.999.999-99" shows a CPF as 123.456.789-09 and
// gives its 11 digits.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// Whether the field keeps only the characters typed, not the picture's fixed ones ("@R ").
bool pictureKeepsTypedOnly(std::string_view picture);

// The picture's places, one character each, without the "@R " that may come before them.
std::string_view pictureTemplate(std::string_view picture);

// What a field of a "@R " picture shows of the characters it keeps: each put in its "9" place
// between the fixed characters ("52998224725" shows as "529.982.247-25"). A text that does not fill
// the places exactly (an older record, typed before the picture) is shown as it is.
std::string shownThroughPicture(std::string_view picture, std::string_view kept);

} // namespace reg
