// How a list draws a byte: as its character in Windows-1251.

#include "window_core/windows_1251.h"

#include <gtest/gtest.h>

namespace talvex {
namespace {

TEST(Windows1251Test, ShowsEachByteAsItsCharacter) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  const Case cases[] = {
      {0x20, u' '},   {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x0402}, {0x88, 0x20AC},
      {0x98, 0x0098}, {0xA8, 0x0401}, {0xB9, 0x2116}, {0xBF, 0x0457}, {0xC0, 0x0410},
      {0xDF, 0x042F}, {0xE0, 0x0430}, {0xFF, 0x044F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_1251_character(c.byte), c.character) << "byte " << int{c.byte};
  }
}

TEST(Windows1251Test, TurnsALineIntoOneCharacterPerByte) {
  EXPECT_EQ(windows_1251_text("     0150 C3 53 01     jp   0153"),
            u"     0150 C3 53 01     jp   0153");
  EXPECT_EQ(windows_1251_text("ld \xC0\xE1\xE2"), u"ld \u0410\u0431\u0432");
  EXPECT_EQ(windows_1251_text(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(windows_1251_text(""), u"");
}

}  // namespace
}  // namespace talvex
