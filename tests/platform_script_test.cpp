#include <gtest/gtest.h>

#include "host/headless/script.h"

namespace {

using platform::ParseScript;
using platform::ScriptError;
using platform::ScriptEvent;

TEST(Script, ReadsKeysAndMouseEventsWithCommentsAndBlankLines) {
  const auto events = ParseScript(
      "# the help screen\n"
      "0 key a\n"
      "\n"
      "3 key +   # next object\n"
      "3 mouse -5 7 1\n"
      "9 key shift+f1\r\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 0u);
  EXPECT_EQ(events[0].stroke.key.character, 'a');
  EXPECT_EQ(events[1].stroke.key.character, '+');
  EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Mouse);
  EXPECT_EQ(events[2].dxMickeys, -5);
  EXPECT_EQ(events[2].dyMickeys, 7);
  EXPECT_EQ(events[2].buttons, 1);
  // Shift+F1 buffers as 0 and 54h, but its make code is F1's.
  EXPECT_EQ(events[3].stroke.makeCode, 0x3B);
  EXPECT_EQ(events[3].stroke.key.character, 0);
  EXPECT_EQ(events[3].stroke.key.scanCode, 0x54);
  EXPECT_EQ(events[3].line, 6);
}

TEST(Script, ReadsAScriptThatBeginsWithAByteOrderMarkAsWithout) {
  const auto events = ParseScript(
      "\xEF\xBB\xBF"
      "0 key a\n2 mouse 1 2 0\n");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frame, 0u);
  EXPECT_EQ(events[0].stroke.key.character, 'a');
  EXPECT_EQ(events[1].line, 2);
}

struct KeyCase {
  const char* name;
  char character;
  unsigned scanCode;
};

class ScriptKeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeyNames, GiveThePcKeyCodes) {
  platform::KeyStroke stroke;
  ASSERT_TRUE(platform::ParseKeyName(GetParam().name, stroke));
  EXPECT_EQ(stroke.key.character, GetParam().character);
  if (GetParam().character == 0) {
    EXPECT_EQ(stroke.key.scanCode, GetParam().scanCode);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptKeyNames,
                         testing::Values(KeyCase{"f1", 0, 0x3B}, KeyCase{"f10", 0, 0x44}, KeyCase{"f11", 0, 0x85},
                                         KeyCase{"f12", 0, 0x86}, KeyCase{"up", 0, 0x48}, KeyCase{"down", 0, 0x50},
                                         KeyCase{"left", 0, 0x4B}, KeyCase{"right", 0, 0x4D}, KeyCase{"home", 0, 0x47},
                                         KeyCase{"end", 0, 0x4F}, KeyCase{"pgup", 0, 0x49}, KeyCase{"pgdn", 0, 0x51},
                                         KeyCase{"ins", 0, 0x52}, KeyCase{"del", 0, 0x53}, KeyCase{"enter", 13, 0},
                                         KeyCase{"esc", 27, 0}, KeyCase{"space", ' ', 0}, KeyCase{"tab", 9, 0},
                                         KeyCase{"backspace", 8, 0}, KeyCase{"=", '=', 0}, KeyCase{"shift+a", 'A', 0},
                                         KeyCase{"ctrl+c", 3, 0}, KeyCase{"alt+x", 0, 0x2D},
                                         KeyCase{"ctrl+f2", 0, 0x5F}, KeyCase{"alt+f12", 0, 0x8C}));

struct BadScript {
  const char* text;
  int line;
  const char* says;
};

class BadScripts : public testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRefusedNamingTheLineAndTheFault) {
  try {
    ParseScript(GetParam().text);
    FAIL() << "accepted: " << GetParam().text;
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.Line(), GetParam().line);
    EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadScripts,
    testing::Values(BadScript{"x key a\n", 1, "frame number"}, BadScript{"-1 key a\n", 1, "frame number"},
                    BadScript{"0 key a\n5 key b\n4 key c\n", 3, "never decrease"},
                    BadScript{"0 press a\n", 1, "unknown event"}, BadScript{"0 key\n", 1, "FRAME key NAME"},
                    BadScript{"0 key a b\n", 1, "FRAME key NAME"}, BadScript{"0 key f13\n", 1, "unknown key"},
                    BadScript{"0 key shift+\n", 1, "unknown key"}, BadScript{"0 mouse 1 2\n", 1, "FRAME mouse"},
                    BadScript{"0 mouse 1 2 8\n", 1, "0 to 7"}, BadScript{"0 mouse 1.5 2 0\n", 1, "whole numbers"},
                    BadScript{"0 mouse 99999999999 0 0\n", 1, "whole numbers"},
                    BadScript{"18446744073709551616 key a\n", 1, "frame number"},
                    BadScript{"0 key a\n18446744073709551615 key b\n", 2, "the last frame a run can reach"},
                    BadScript{"1000000000001 mouse 1 1 0\n", 1, "beyond 1000000000000"},
                    BadScript{"7\n", 1, "after the frame"},
                    // The mark belongs before the first line only.
                    BadScript{"0 key a\n\xEF\xBB\xBF"
                              "1 key b\n",
                              2, "frame number"}));

}  // namespace
