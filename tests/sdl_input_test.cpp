// Key events as the PC's keyboard sent them, and their names in a recording
// of the session, which the headless runner reads back as the same keys.

#include <gtest/gtest.h>

#if !defined(KEL_NO_WINDOW)

#include <sstream>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/input_recorder.h"
#include "host/sdl/key_translation.h"
#include "machine/display.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/observed_backend.h"
#include "tests/support/fake_backend.h"

namespace {

using platform::Key;
using platform::KeyStroke;
using platform::sdl::KeyDownAction;
using platform::sdl::TranslateKeyDown;
using platform::sdl::WindowCommand;

// Only the fields set here carry data: the braces zero the rest, so the scancode stays
// SDL_SCANCODE_UNKNOWN and the translation has to work from the key symbol, the modifiers and the
// repeat flag.
SDL_KeyboardEvent KeyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.repeat = repeat;
  event.keysym.sym = key;
  event.keysym.mod = mod;
  return event;
}

// A key down without a stroke gives "(none)", so a failed comparison shows a readable word and the
// empty stroke is not dereferenced.
std::string Text(const KeyDownAction& action) {
  return action.stroke ? platform::KeyText(action.stroke->key) : std::string("(none)");
}

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  Uint16 mod;
  // A std::string because the text of an extended key begins with a zero byte, where a C string
  // would end.
  std::string text;  // what the program's key read gives
  // The code of the physical key, which modifiers leave alone: F1 with Shift reads as 0x54 but
  // keeps 0x3B here. The two can differ without a modifier too, as F11 does with 0x85 and 0x57.
  std::uint8_t makeCode;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ProgramKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ProgramKeys, ArriveAsTheBiosBufferedThem) {
  const KeyCase& c = GetParam();
  const KeyDownAction action = TranslateKeyDown(KeyEvent(c.key, c.mod));
  // Has to stop the test on failure, since the last check reads makeCode through the stroke.
  ASSERT_TRUE(action.stroke);
  EXPECT_FALSE(action.swallowed);
  EXPECT_EQ(Text(action), c.text);
  EXPECT_EQ(action.stroke->makeCode, c.makeCode);
}

// Built from a list of two characters: Extended(0x3B) is the bytes 00 3B, while a literal starting
// with the zero byte would convert to an empty string. The cast is needed because braces refuse
// the narrowing from uint8_t.
std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The case names become part of the test names, so they must be unique and hold just letters,
// digits and underscores. Left and right modifiers are mixed on purpose of coverage: either side
// has to count. Ctrl+C reads as the letter's low five bits, 0x63 & 0x1F = 0x03.
INSTANTIATE_TEST_SUITE_P(Keys, ProgramKeys,
                         testing::Values(KeyCase{"f1", SDLK_F1, KMOD_NONE, Extended(0x3B), 0x3B},
                                         KeyCase{"shift_f1_keeps_the_make_code_of_f1", SDLK_F1, KMOD_LSHIFT,
                                                 Extended(0x54), 0x3B},
                                         KeyCase{"ctrl_f1", SDLK_F1, KMOD_RCTRL, Extended(0x5E), 0x3B},
                                         KeyCase{"alt_f1", SDLK_F1, KMOD_LALT, Extended(0x68), 0x3B},
                                         KeyCase{"f10", SDLK_F10, KMOD_NONE, Extended(0x44), 0x44},
                                         KeyCase{"f11", SDLK_F11, KMOD_NONE, Extended(0x85), 0x57},
                                         KeyCase{"up", SDLK_UP, KMOD_NONE, Extended(0x48), 0x48},
                                         KeyCase{"page_down", SDLK_PAGEDOWN, KMOD_NONE, Extended(0x51), 0x51},
                                         KeyCase{"delete", SDLK_DELETE, KMOD_NONE, Extended(0x53), 0x53},
                                         KeyCase{"home", SDLK_HOME, KMOD_NONE, Extended(0x47), 0x47},
                                         KeyCase{"enter", SDLK_RETURN, KMOD_NONE, "\r", 0x1C},
                                         KeyCase{"keypad_enter", SDLK_KP_ENTER, KMOD_NONE, "\r", 0x1C},
                                         KeyCase{"escape", SDLK_ESCAPE, KMOD_NONE, "\x1b", 0x01},
                                         KeyCase{"tab", SDLK_TAB, KMOD_NONE, "\t", 0x0F},
                                         KeyCase{"shift_tab", SDLK_TAB, KMOD_LSHIFT, Extended(0x0F), 0x0F},
                                         KeyCase{"backspace", SDLK_BACKSPACE, KMOD_NONE, "\b", 0x0E},
                                         KeyCase{"ctrl_c_is_its_control_code", SDLK_c, KMOD_LCTRL, "\x03", 0x2E}),
                         [](const testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

// SDL reports a printing key twice, as a key down and as text input. A stroke from the key down as
// well would enter the character twice, so this path yields neither a stroke nor a swallowed key,
// with Shift or without.
TEST(KeyTranslation, KeysWithACharacterComeOnlyFromTextInput) {
  for (const SDL_Keycode key : {SDLK_a, SDLK_PLUS, SDLK_MINUS, SDLK_EQUALS, SDLK_SPACE, SDLK_5}) {
    for (const Uint16 mod : {KMOD_NONE, KMOD_LSHIFT}) {
      const KeyDownAction action = TranslateKeyDown(KeyEvent(key, mod));
      EXPECT_FALSE(action.stroke) << SDL_GetKeyName(key);
      EXPECT_FALSE(action.swallowed);
    }
  }
}

TEST(KeyTranslation, TextInputGivesThePrintableCharactersAsTyped) {
  std::string typed;
  for (const KeyStroke& stroke : platform::sdl::TranslateText("+-= aZ~")) typed += platform::KeyText(stroke.key);
  EXPECT_EQ(typed, "+-= aZ~");
  // "+" on its own key of a keypad or a layout without Shift is still "+".
  EXPECT_EQ(platform::sdl::TranslateText("+").at(0).key.character, '+');
  // Characters the PC keyboard has not: left out, never half a character.
  EXPECT_TRUE(platform::sdl::TranslateText("\xC3\xA9\xE2\x82\xAC").empty());  // é€
  // The literal is split because a hex escape takes as many hex digits as follow: "\xA9b" would be
  // one escape, not a byte and the letter b. Of the four bytes, the two of the accented letter
  // drop out and a and b remain.
  EXPECT_EQ(platform::sdl::TranslateText("a\xC3\xA9"
                                         "b")
                .size(),
            2u);
  EXPECT_TRUE(platform::sdl::TranslateText("").empty());
  EXPECT_TRUE(platform::sdl::TranslateText(nullptr).empty());
}

TEST(KeyTranslation, WindowKeysNeverReachTheProgramAndActOnTheFirstKeyDownOnly) {
  struct WindowKey {
    SDL_Keycode key;
    Uint16 mod;
    WindowCommand command;
  };
  // Either Alt or Ctrl key will do, and Ctrl decides on F12 even when Shift is down too.
  for (const WindowKey& k : {WindowKey{SDLK_RETURN, KMOD_LALT, WindowCommand::ToggleFullscreen},
                             WindowKey{SDLK_KP_ENTER, KMOD_RALT, WindowCommand::ToggleFullscreen},
                             WindowKey{SDLK_F12, KMOD_NONE, WindowCommand::Screenshot},
                             WindowKey{SDLK_F12, KMOD_LSHIFT, WindowCommand::Screenshot},
                             WindowKey{SDLK_F12, KMOD_LCTRL, WindowCommand::ToggleVideo},
                             WindowKey{SDLK_F12, KMOD_RCTRL | KMOD_LSHIFT, WindowCommand::ToggleVideo},
                             WindowKey{SDLK_F10, KMOD_LCTRL, WindowCommand::ReleaseMouse}}) {
    const KeyDownAction first = TranslateKeyDown(KeyEvent(k.key, k.mod));
    EXPECT_TRUE(first.swallowed);
    EXPECT_FALSE(first.stroke);
    EXPECT_EQ(first.command, k.command);
    // A held key must stay swallowed without repeating its command: otherwise holding Alt+Enter
    // would keep flipping fullscreen, or let Enter through to the program.
    const KeyDownAction repeated = TranslateKeyDown(KeyEvent(k.key, k.mod, 1));
    EXPECT_TRUE(repeated.swallowed);
    EXPECT_FALSE(repeated.stroke);
    EXPECT_EQ(repeated.command, WindowCommand::None);
  }
  // F10 without Ctrl is the program's.
  EXPECT_EQ(Text(TranslateKeyDown(KeyEvent(SDLK_F10))), Extended(0x44));
}

// Unlike a window command, a program key gives the same stroke whether or not the repeat flag is
// set.
TEST(KeyTranslation, RepeatedKeyDownsFeedTheBufferAsThePcsRepeatDid) {
  const KeyDownAction repeated = TranslateKeyDown(KeyEvent(SDLK_DOWN, KMOD_NONE, 1));
  ASSERT_TRUE(repeated.stroke);
  EXPECT_EQ(Text(repeated), Extended(0x50));
}

// Every key the window can put into the buffer has a script name that the
// runner's script reader turns back into the same key for the program.
TEST(ScriptKeyNames, ReadBackAsTheSameKeyForEveryKeyTheWindowDelivers) {
  std::vector<Key> keys;
  for (const SDL_Keycode key :
       {SDLK_F1,     SDLK_F2,     SDLK_F9,     SDLK_F10, SDLK_F11,       SDLK_UP,       SDLK_DOWN,
        SDLK_LEFT,   SDLK_RIGHT,  SDLK_HOME,   SDLK_END, SDLK_PAGEUP,    SDLK_PAGEDOWN, SDLK_INSERT,
        SDLK_DELETE, SDLK_RETURN, SDLK_ESCAPE, SDLK_TAB, SDLK_BACKSPACE, SDLK_a,        SDLK_z}) {
    for (const Uint16 mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) {
      const KeyDownAction action = TranslateKeyDown(KeyEvent(key, mod));
      // Some combinations give no stroke and are passed over: plain letters wait for text input,
      // and Alt+Enter and Ctrl+F10 belong to the window.
      if (action.stroke) keys.push_back(action.stroke->key);
    }
  }
  // Covers the 95 characters from space (32) to "~" (126). The bound must stay below 127, the top
  // of a signed char, or the increment could never get past it. at(0) throws if a character yields
  // no stroke.
  for (char c = ' '; c < 127; ++c) {
    const std::string text(1, c);
    keys.push_back(platform::sdl::TranslateText(text.c_str()).at(0).key);
  }
  for (const Key key : keys) {
    const auto name = platform::ScriptKeyName(key);
    // The casts print the codes as numbers, since character types would go to the stream as raw
    // characters.
    ASSERT_TRUE(name) << static_cast<int>(key.character) << "/" << static_cast<int>(key.scanCode);
    KeyStroke stroke;
    ASSERT_TRUE(platform::ParseKeyName(*name, stroke)) << *name;
    // Compares what the program would read, not the Key fields: the text of Enter is "\r" alone,
    // so a differing scan code there would go unnoticed.
    EXPECT_EQ(platform::KeyText(stroke.key), platform::KeyText(key)) << *name;
  }
  // "+" is a key name by itself and also the joiner in "shift+f2", so the reader has to tell the
  // two apart.
  EXPECT_EQ(platform::ScriptKeyName(Key{'+', 0x0D}), "+");
  EXPECT_EQ(platform::ScriptKeyName(Key{' ', 0x39}), "space");
  EXPECT_EQ(platform::ScriptKeyName(Key{'\r', 0x1C}), "enter");
  EXPECT_EQ(platform::ScriptKeyName(platform::ExtendedKey(0x3C)), "f2");
  EXPECT_EQ(platform::ScriptKeyName(platform::ExtendedKey(0x55)), "shift+f2");
}

TEST(ScriptKeyNames, NameATrappedStrokeByItsMakeCode) {
  for (const Uint16 mod : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) {
    const KeyDownAction action = TranslateKeyDown(KeyEvent(SDLK_F1, mod));
    ASSERT_TRUE(action.stroke);
    // Passes the whole stroke, not its key. The key alone would name the modifier, as "shift+f2"
    // does above, but the stroke's make code is 0x3B under each of the four modifiers, so the name
    // is plain "f1".
    EXPECT_EQ(platform::ScriptKeyName(*action.stroke), "f1");
  }
}

}  // namespace

#endif  // !KEL_NO_WINDOW
