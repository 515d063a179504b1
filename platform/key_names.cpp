/*
 * Turns a character or a written key name into its BIOS word. A one-character name goes straight
 * to the character conversion; a longer one is lowered and looked up in a table. On false, word
 * keeps the value it had.
 */
#include "platform/key_names.h"

#include <cctype>

#include "platform/keymap.h"

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;
};

constexpr NamedKey namedKeys[] = {
    {"up", keyWordUp},
    {"down", keyWordDown},
    {"left", keyWordLeft},
    {"right", keyWordRight},
    {"enter", keyWordEnter},
    {"esc", keyWordEsc},
    {"backspace", keyWordBackspace},
    {"tab", keyWordTab},
    {"space", keyWordSpace},
    {"f1", function_key_word(1)},
    {"f2", function_key_word(2)},
    {"f3", function_key_word(3)},
    {"f4", function_key_word(4)},
    {"f5", function_key_word(5)},
    {"f6", function_key_word(6)},
    {"f7", function_key_word(7)},
    {"f8", function_key_word(8)},
    {"f9", function_key_word(9)},
    {"f10", function_key_word(10)},
    {"f11", function_key_word(11)},
    {"f12", function_key_word(12)},
    {"home", keyWordHome},
    {"end", keyWordEnd},
    {"pgup", keyWordPageUp},
    {"pgdn", keyWordPageDown},
    {"ins", keyWordInsert},
    {"del", keyWordDelete},
};

} // namespace

bool key_word_for_char(char ch, uint16_t& word) {
    const unsigned code = static_cast<unsigned char>(ch);
    if (code < 0x20 || code > 0x7E) return false;
    word = bios_word_of_character(static_cast<uint8_t>(code));
    return true;
}

bool key_word_for_name(const std::string& name, uint16_t& word) {
    // A lone space is refused although key_word_for_char takes it; its name is "space". Case
    // counts on this path: "A" keeps code 0x41.
    if (name.size() == 1) return name[0] != ' ' && key_word_for_char(name[0], word);
    std::string lower;
    // The inner cast matters: tolower is undefined for negative values, which a signed char gives
    // from 0x80.
    for (char ch : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // An empty name matches no entry.
    for (const NamedKey& key : namedKeys) {
        if (lower == key.name) {
            word = key.word;
            return true;
        }
    }
    return false;
}
