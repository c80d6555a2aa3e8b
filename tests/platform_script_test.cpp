/*
 * Checks how script text becomes a list of key, mouse and end events tied to frames, and how
 * faulty text is refused. ParseScript takes a whole text and throws ScriptError; ScriptParser
 * takes pieces through Take and gives the events, or the first fault, from Finish. ReadScriptFile
 * feeds such a parser from a file. Several tests read the same text by two routes and demand the
 * same result, so a change to one route has to keep the other in step.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/headless/script_file.h"
#include "host/quoted_text.h"

namespace {

using platform::ParseScript;
using platform::ScriptError;
using platform::ScriptEvent;

TEST(Script, ReadsKeysAndMouseEventsWithCommentsAndBlankLines) {
  std::vector<int> lines;
  const auto events = ParseScript(
      "# the help screen\n"
      "0 key a\n"
      "\n"
      "3 key +   # next object\n"
      "3 mouse -5 7 1\n"
      "9 key shift+f1\r\n",
      &lines);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].Frame(), 0u);
  EXPECT_EQ(events[0].Stroke().key.character, 'a');
  EXPECT_EQ(events[1].Stroke().key.character, '+');
  EXPECT_EQ(events[2].What(), ScriptEvent::Kind::Mouse);
  EXPECT_EQ(events[2].DxMickeys(), -5);
  EXPECT_EQ(events[2].DyMickeys(), 7);
  EXPECT_EQ(events[2].Buttons(), 1);
  // Shift+F1 buffers as 0 and 54h, but its make code is F1's.
  EXPECT_EQ(events[3].Stroke().makeCode, 0x3B);
  EXPECT_EQ(events[3].Stroke().key.character, 0);
  EXPECT_EQ(events[3].Stroke().key.scanCode, 0x54);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 6}));
}

// Pieces of every length from 1 byte on, so that every line is cut at every
// place: the events, their lines and the first fault are those of the whole.
TEST(ScriptParser, ReadsTheSameWhereverThePiecesEnd) {
  // The first # after "key" is the key's name, and the later one begins a comment. The last line
  // has no line end, so Finish has to read what is left over.
  const std::string good =
      "# a recorded session\n0 key a\n\n3 key #  # the key named #\n3 mouse -5 7 1\r\n"
      "12 mouse 1000000000 -1000000000 7\n40 key shift+f1\n41 end sigterm";
  const std::string bad = "0 key a\n1 mouse 1 2 3\n\n2 key f13\n3 key b\n";
  std::vector<int> wholeLines;
  const std::vector<ScriptEvent> whole = ParseScript(good, &wholeLines);
  ASSERT_EQ(whole.size(), 6u);
  for (std::size_t length = 1; length <= good.size(); ++length) {
    platform::ScriptParser parser(true);
    for (std::size_t at = 0; at < good.size(); at += length) parser.Take(std::string_view(good).substr(at, length));
    const std::vector<ScriptEvent> events = parser.Finish();
    ASSERT_EQ(events.size(), whole.size()) << "pieces of " << length;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].Frame(), whole[i].Frame()) << "pieces of " << length;
      EXPECT_EQ(events[i].What(), whole[i].What()) << "pieces of " << length;
    }
    EXPECT_EQ(parser.Lines(), wholeLines) << "pieces of " << length;

    platform::ScriptParser refusing;
    // Take stands outside the try, so a fault met in an early piece must wait for Finish. Thrown
    // from Take, it would miss the handler below.
    for (std::size_t at = 0; at < bad.size(); at += length) refusing.Take(std::string_view(bad).substr(at, length));
    try {
      refusing.Finish();
      ADD_FAILURE() << "accepted in pieces of " << length;
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), "line 4: unknown key name \"f13\"") << "pieces of " << length;
    }
  }
  EXPECT_EQ(whole[3].DxMickeys(), 1'000'000'000);
  EXPECT_EQ(whole[3].DyMickeys(), -1'000'000'000);
  EXPECT_EQ(whole[3].Buttons(), 7);
  EXPECT_EQ(whole[5].EndSignal(), SIGTERM);
}

std::string WriteScript(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + "/kel_script_test_" + name;
  // Binary mode keeps the line ends as given. The temporary stream closes at the end of this
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A file of many chunks: its events as the whole text gives them, and a line
// too long named by its number, wherever the chunks end.
TEST(ScriptFile, ReadsChunkByChunkWhatTheWholeTextHolds) {
  std::string text;
  for (int i = 0; i < 30'000; ++i) {
    // Frames 0, 3, 6 and so on press a key. Those between move the mouse with a dx from -3 to 4,
    // so a lost or shifted line shows in the comparison.
    text += std::to_string(i) + (i % 3 == 0 ? " key a\n" : " mouse " + std::to_string(i % 9 - 4) + " 1 2\n");
  }
  const std::vector<ScriptEvent> whole = ParseScript(text);
  platform::ScriptParser parser;
  std::string error;
  ASSERT_TRUE(platform::ReadScriptFile(WriteScript("long", text), parser, error)) << error;
  const std::vector<ScriptEvent> events = parser.Finish();
  ASSERT_EQ(events.size(), whole.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    ASSERT_EQ(events[i].Frame(), whole[i].Frame()) << i;
    ASSERT_EQ(events[i].DxMickeys(), whole[i].DxMickeys()) << i;
  }

  const std::string path = WriteScript("too-long", text + std::string(140'000, 'x'));
  platform::ScriptParser refusing;
  EXPECT_FALSE(platform::ReadScriptFile(path, refusing, error));
  EXPECT_EQ(error, "the script " + path + ", line 30001: longer than 64 KiB");
}

TEST(Script, ReadsAScriptThatBeginsWithAByteOrderMarkAsWithout) {
  std::vector<int> lines;
  // The literal is split because \xBF directly followed by 0 would be read as one longer hex
  // escape.
  const auto events = ParseScript(
      "\xEF\xBB\xBF"
      "0 key a\n2 mouse 1 2 0\n",
      &lines);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Frame(), 0u);
  EXPECT_EQ(events[0].Stroke().key.character, 'a');
  EXPECT_EQ(lines, (std::vector<int>{1, 2}));

  // The mark may come in pieces of its own, as a pipe hands it over.
  platform::ScriptParser parser;
  // The mark breaks after its first byte and the word "key" after its second letter, so the parser
  // has to hold both back until more arrives.
  for (const char* piece : {"\xEF",
                            "\xBB\xBF"
                            "0 ke",
                            "y a\n"})
    parser.Take(piece);
  const auto pieced = parser.Finish();
  ASSERT_EQ(pieced.size(), 1u);
  EXPECT_EQ(pieced[0].Stroke().key.character, 'a');
}

// What a one-line script reads as: its event, or the message refusing it.
std::string Reading(const std::string& text) {
  try {
    const std::vector<ScriptEvent> events = ParseScript(text);
    // A line wrongly skipped gives "0 events", which then differs from the other reading, and
    // events[0] is not touched when there is none.
    if (events.size() != 1) return std::to_string(events.size()) + " events";
    const ScriptEvent& event = events[0];
    std::string reading = "frame " + std::to_string(event.Frame());
    switch (event.What()) {
      case ScriptEvent::Kind::Key:
        // Make code, character and scan code. The cast shows a byte above 127 as a positive number
        // whether or not char is signed.
        return reading + " key " + std::to_string(event.Stroke().makeCode) + "/" +
               std::to_string(static_cast<unsigned char>(event.Stroke().key.character)) + "/" +
               std::to_string(event.Stroke().key.scanCode);
      case ScriptEvent::Kind::Mouse:
        return reading + " mouse " + std::to_string(event.DxMickeys()) + " " + std::to_string(event.DyMickeys()) + " " +
               std::to_string(event.Buttons());
      case ScriptEvent::Kind::End:
        return reading + " end " + std::to_string(event.EndSignal());
    }
    return reading;
  } catch (const ScriptError& error) {
    return error.what();
  }
}

// A recorder's lines are read in one pass of their own; a comment after the
// last word leaves a line to the full reader. Every spelling near the edges
// of that pass must read the same either way, accepted or refused.
TEST(Script, ReadsEveryLineAsTheSameLineWithACommentAfterIt) {
  // 1000000000000 is the last frame accepted; its neighbours here are one less, with a digit
  // fewer, and one more.
  const std::vector<std::string> frames = {"0",  "007", "41", "999999999999", "1000000000000", "1000000000001",
                                           "-1", "+1",  "1x"};
  // Many of these lie around 1000000000, a motion the parser accepts. 0999999999 has as many
  // digits but a smaller value, so counting digits alone would not judge it rightly.
  const std::vector<std::string> motions = {"0",          "-0",         "7",           "-3",         "999999999",
                                            "-999999999", "1000000000", "-1000000000", "1000000001", "0999999999",
                                            "+1",         "-",          "--1",         "1.5",        "x"};
  const std::vector<std::string> buttons = {"0", "7", "8", "07", "-0", "-1", "12", "x"};
  const std::vector<std::string> keys = {"a",   "+",      "#",          "#x",   "~",     "f1",       "shift+f1",
                                         "f13", "shift+", "ctrl+alt+x", "pgdn", "a\x7f", "\xC3\xA9", "a b"};
  const std::vector<std::string> ends = {"", "\r"};
  std::vector<std::string> lines;
  for (const std::string& frame : frames) {
    for (const std::string& dx : motions) {
      // Two dy values, 7 and -3, keep the product small, and the extra mouse line below puts the
      // same motions in the dy place. That makes 9 * (15 * 2 * 8 + 15 + 14) = 2421 lines before
      // the odd ones.
      for (const std::string& dy : {motions[2], motions[3]}) {
        for (const std::string& pressed : buttons) lines.push_back(frame + " mouse " + dx + " " + dy + " " + pressed);
      }
      lines.push_back(frame + " mouse 1 " + dx + " 0");
    }
    for (const std::string& key : keys) lines.push_back(frame + " key " + key);
  }
  for (const char* odd : {"0  key a", "0\tkey a", "0 key  a", "0 key a ", "0 mouse 1 2 3 4", "0 mouse 1  2 3",
                          "0 Key a", "0 mouse", "0 key", "0 mousey 1 2 3", "0 keys a", "0 end closed"}) {
    lines.push_back(odd);
  }
  for (const std::string& line : lines) {
    for (const std::string& end : ends) {
      // With the "\r" end the carriage return stands before the comment in the second text, and it
      // must not become part of the last word there.
      EXPECT_EQ(Reading(line + end + "\n"), Reading(line + end + " # a note\n")) << platform::Quoted(line + end);
    }
  }
}

// The count of events is the whole script's rule: a line the fast pass
// could read is refused once the script holds the most it may.
TEST(ScriptParser, RefusesTheEventAfterTheLastOneAScriptMayHold) {
  std::string block;
  for (int line = 0; line < 8192; ++line) block += "0 key a\n";
  platform::ScriptParser parser;
  const std::size_t blocks = platform::kScriptEventLimit / 8192 + 1;
  for (std::size_t i = 0; i < blocks; ++i) parser.Take(block);
  try {
    parser.Finish();
    FAIL() << "accepted more than the limit";
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), "line 10000001: more than 10000000 events");
  }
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
  // Character 0 marks a key that has no character and is told by its scan code. For the others the
  // table's 0 is a filler, not an expected code.
  if (GetParam().character == 0) {
    EXPECT_EQ(stroke.key.scanCode, GetParam().scanCode);
  }
}

// ctrl+c gives 3, C's place in the alphabet, and alt+x gives character 0 with X's own code 2Dh.
// The function keys do not run on evenly: f10 is 44h but f11 is 85h.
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
    // A fragment is searched for, so the rest of a message can be reworded without touching the
    // table.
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
                    BadScript{"0 end closed\n1 key a\n", 2, "nothing may follow the end of the session (line 1)"},
                    // The mark belongs before the first line only.
                    BadScript{"0 key a\n\xEF\xBB\xBF"
                              "1 key b\n",
                              2, "frame number"}));

}  // namespace
