#pragma once
// The texts of the credits screen. Each heading is written on the caption
// row and its line on the row under it; the headings after the first are
// padded to 31 characters so that each one wholly covers the one before.

#include <array>
#include <string_view>

namespace screens {

// The author's first name and surname, one blank between, none around.
inline constexpr std::string_view kNameLine = "TARVEK MERELLAN";
// The author's e-mail address, 19 characters, and 12 blanks.
inline constexpr std::string_view kContactLine = "tarvekm@example.org            ";

struct CreditPage {
  std::string_view heading;
  std::string_view line;
};

// The pages of phases 2 to 5.
inline constexpr std::array<CreditPage, 4> kCreditPages = {{
    {"PROGRAMMING:   ", kNameLine},
    {"STARS BACKGROUND PROGRAMMING:  ", kNameLine},
    {"OVERALL CONCEPT:               ", kNameLine},
    {"CONTACT:                       ", kContactLine},
}};

static_assert(kNameLine.size() == 15 && kNameLine.front() != ' ' && kNameLine.back() != ' ');
static_assert(kContactLine.size() == 31 && kContactLine.find(' ') == 19);
static_assert(kCreditPages[0].heading.size() == 15);
static_assert(kCreditPages[1].heading.size() == 31 && kCreditPages[2].heading.size() == 31 &&
              kCreditPages[3].heading.size() == 31);

}  // namespace screens
