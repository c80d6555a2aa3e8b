// The keyboard buffer, the key poll and the key wait, the command tail.

#include <gtest/gtest.h>

#include <string>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/pc_keys.h"
#include "machine/run_end.h"
#include "tests/support/fake_backend.h"

namespace {

using platform::Key;
using platform::KeyboardBuffer;
using platform::NamedKey;
using testing_support::CharacterStroke;
using testing_support::FakeMachine;

// The second field is left at 0 because these tests compare just the character.
Key Character(char c) { return Key{c, 0}; }

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenthWithoutOverwriting) {
  // From every starting slot of the ring, as the buffer has been used before.
  for (int used = 0; used < 15; ++used) {
    KeyboardBuffer buffer;
    // Each pair leaves the buffer empty but moves its read and write positions on, so the filling
    // below wraps round at a different place on each pass.
    for (int i = 0; i < used; ++i) {
      buffer.Push(Character('#'));
      buffer.Pop();
    }
    for (char c = 'a'; c < 'a' + 15; ++c) EXPECT_TRUE(buffer.Push(Character(c))) << used << c;
    // A refused key is reported by false. The second attempt checks that the first refusal left
    // the buffer full.
    EXPECT_FALSE(buffer.Push(Character('!'))) << used;
    EXPECT_FALSE(buffer.Push(Character('?'))) << used;
    EXPECT_EQ(buffer.Count(), 15u);
    // Keys come out in the order they went in. Had a refused key overwritten a slot, '!' or '?'
    // would turn up here.
    for (char c = 'a'; c < 'a' + 15; ++c) {
      const auto key = buffer.Pop();
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->character, c) << used;
    }
    // An empty buffer gives no value rather than a blank key, which callers must test before they
    // dereference the result.
    EXPECT_FALSE(buffer.Pop().has_value());
    EXPECT_TRUE(buffer.Empty());
  }
}

TEST(KeyboardBuffer, TakesKeysAgainOnceOneIsRead) {
  KeyboardBuffer buffer;
  for (char c = 'a'; c < 'a' + 15; ++c) buffer.Push(Character(c));
  EXPECT_EQ(buffer.Pop()->character, 'a');
  // One read frees one place: 'z' takes it and 'y' is refused again. The 'z' must then come out
  // last, after 'b' to 'o'.
  EXPECT_TRUE(buffer.Push(Character('z')));
  EXPECT_FALSE(buffer.Push(Character('y')));
  for (char c = 'b'; c < 'a' + 15; ++c) EXPECT_EQ(buffer.Pop()->character, c);
  EXPECT_EQ(buffer.Pop()->character, 'z');
}

TEST(KeyPoll, NeverWaitsAndGivesEmptyTextWhenNoKeyIsWaiting) {
  FakeMachine fake;
  EXPECT_EQ(fake.machine.PollKey(), "");
  // The count proves that the poll answered without entering the backend's wait.
  EXPECT_EQ(fake.backend.WaitCount(), 0);
  fake.machine.KeyDown(CharacterStroke('+'));
  fake.machine.KeyDown(CharacterStroke('='));
  EXPECT_EQ(fake.machine.PollKey(), "+");
  EXPECT_EQ(fake.machine.PollKey(), "=");
  EXPECT_EQ(fake.machine.PollKey(), "");
  EXPECT_EQ(fake.backend.WaitCount(), 0);
}

TEST(KeyPoll, DropsKeysTypedIntoAFullBuffer) {
  FakeMachine fake;
  // Twenty keys, 'a' to 't', are typed and the first fifteen, 'a' to 'o', survive. The later ones
  // are lost without an error.
  for (int i = 0; i < 20; ++i) fake.machine.KeyDown(CharacterStroke(static_cast<char>('a' + i)));
  std::string read;
  // Empty text ends the loop. An extended key would not end it early, since its text has two
  // characters even though the first is code 0.
  for (std::string key = fake.machine.PollKey(); !key.empty(); key = fake.machine.PollKey()) read += key;
  EXPECT_EQ(read, "abcdefghijklmno");
}

struct ExtendedCase {
  NamedKey key;
  // Held unsigned because 0x85 and 0x86 do not fit a signed char.
  unsigned scanCode;
};

class ExtendedKeys : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedKeys, ReadAsCode0ThenTheScanCode) {
  FakeMachine fake;
  fake.machine.KeyDown(platform::StrokeFor(GetParam().key, platform::KeyModifiers{}));
  const std::string text = fake.machine.PollKey();
  // The size is asserted first, so the two index reads below cannot run past the text.
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], '\0');
  // The cast matters where char is signed: 0x85 would otherwise be negative and not compare equal
  // to the unsigned scan code.
  EXPECT_EQ(static_cast<unsigned char>(text[1]), GetParam().scanCode);
}

INSTANTIATE_TEST_SUITE_P(PcScanCodes, ExtendedKeys,
                         testing::Values(ExtendedCase{NamedKey::F1, 0x3B}, ExtendedCase{NamedKey::F2, 0x3C},
                                         ExtendedCase{NamedKey::F10, 0x44}, ExtendedCase{NamedKey::F11, 0x85},
                                         ExtendedCase{NamedKey::F12, 0x86}, ExtendedCase{NamedKey::Up, 0x48},
                                         ExtendedCase{NamedKey::Down, 0x50}, ExtendedCase{NamedKey::Left, 0x4B},
                                         ExtendedCase{NamedKey::Right, 0x4D}, ExtendedCase{NamedKey::Home, 0x47},
                                         ExtendedCase{NamedKey::End, 0x4F}, ExtendedCase{NamedKey::PageUp, 0x49},
                                         ExtendedCase{NamedKey::PageDown, 0x51}, ExtendedCase{NamedKey::Insert, 0x52},
                                         ExtendedCase{NamedKey::Delete, 0x53}));

TEST(ExtendedKeys, TakeOneSlotOfTheBufferEach) {
  FakeMachine fake;
  for (int i = 0; i < 16; ++i) fake.machine.KeyDown(platform::StrokeFor(NamedKey::Down, platform::KeyModifiers{}));
  int read = 0;
  while (fake.machine.PollKey() == std::string{'\0', '\x50'}) ++read;
  // Sixteen were typed and fifteen fit. If code 0 and the scan code each took a slot, there would
  // be room for just seven whole keys.
  EXPECT_EQ(read, 15);
}

TEST(KeyWait, ReturnsABufferedKeyAtOnce) {
  FakeMachine fake;
  fake.machine.KeyDown(CharacterStroke('q'));
  EXPECT_EQ(fake.machine.WaitKey(), "q");
  // A key already in the buffer is handed over without a wait in the backend.
  EXPECT_EQ(fake.backend.WaitCount(), 0);
}

TEST(KeyWait, WaitsForTheNextKeyTyped) {
  FakeMachine fake;
  // Strokes queued here arrive while the machine waits, one for each wait, which is why the count
  // below is 2 after two keys.
  fake.backend.TypeWhileWaiting(CharacterStroke('x'));
  fake.backend.TypeWhileWaiting(platform::StrokeFor(NamedKey::F1, platform::KeyModifiers{}));
  EXPECT_EQ(fake.machine.WaitKey(), "x");
  EXPECT_EQ(fake.machine.WaitKey(), std::string({'\0', '\x3B'}));  // the trap is off: F1 is a key
  EXPECT_EQ(fake.backend.WaitCount(), 2);
  // Nothing is queued any more, so the fake backend ends the run. Without that, this wait would
  // never return.
  EXPECT_THROW(fake.machine.WaitKey(), platform::RunEnd);
}

TEST(CommandTail, IsUpperCasedWithoutLeadingBlanks) {
  // Blanks are removed at the front alone: the trailing one in " two words: " stays. A line of
  // blanks becomes empty, and digits and signs pass unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"   ", ""},
      {":", ":"},
      {"  c:\\demo\\file.dat", "C:\\DEMO\\FILE.DAT"},
      {" two words: ", "TWO WORDS: "},
      {"mIxEd 123 ~", "MIXED 123 ~"},
  };
  for (const auto& [line, tail] : cases) {
    testing_support::FakeBackend backend;
    platform::AbsentMouseDriver noMouse;
    // The line is given at construction, so each case needs a machine of its own.
    platform::Machine machine(backend, noMouse, line);
    EXPECT_EQ(machine.CommandTail(), tail) << '"' << line << '"';
  }
}

}  // namespace
