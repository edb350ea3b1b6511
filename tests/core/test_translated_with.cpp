// A value put into a translated text: each "%n" of the translation replaced by its argument, in the
// translation's order of words, and an argument's own "%n" left as the user typed it.
#include "core/Kit.h"

#include "support/FakeKit.h"

#include <gtest/gtest.h>

#include <map>

namespace reg {
namespace {

// A fake kit whose translation is a table of its own (texts not in it pass through, as in English).
class TableKit : public test::FakeKit {
public:
    std::string translate(const char*, const std::string& text) override {
        const auto found = translations.find(text);
        return found == translations.end() ? text : found->second;
    }
    std::map<std::string, std::string> translations{
        {"Page %1 of %2", "Página %1 de %2"},
        {"%1 before %2", "%2 depois de %1"},
    };
};

TEST(TranslatedWith, EachMarkTakesItsArgumentInTheTranslationsOrder) {
    TableKit kit;
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"translated, in order", "Page %1 of %2", {"3", "12"}, "Página 3 de 12"},
        {"translated, the other way round", "%1 before %2", {"A", "B"}, "B depois de A"},
        {"not in the translation: the English text", "Search for %1", {"Full Name"}, "Search for Full Name"},
        {"an argument's own mark stays as typed", "Page %1 of %2", {"50%2", "12"}, "Página 50%2 de 12"},
        {"a mark without an argument stays", "Page %1 of %2", {"3"}, "Página 3 de %2"},
        {"a percent sign that is no mark stays", "Use% for wildcard %1", {"x"}, "Use% for wildcard x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translatedWith("Printing", c.text, c.arguments), c.expected) << c.name;
}

} // namespace
} // namespace reg
