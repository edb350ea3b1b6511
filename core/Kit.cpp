// The installed kit, and the message helpers every layer uses.
#include "core/Kit.h"

#include <cstdlib>

namespace reg {

namespace {

// Used only before a real kit is installed (command-line tools, benchmarks): it shows nothing,
// answers No, and ends the process when asked to.
class SilentKit final : public Kit {
public:
    void message(MessageKind, const std::string&, const std::string&) override {}
    // The inherited retryOrCancel and choose fall back on this answer, so without a real kit
    // msgRetryCancel reports Cancel and msgChoose the second action.
    bool question(const std::string&, const std::string&) override { return false; }
    void endProgram() override { std::exit(0); }
    Value controlValue(const std::string&, const std::string&) override { return {}; }
    void setControlValue(const std::string&, const std::string&, const Value&) override {}
    void setFocus(const std::string&, const std::string&) override {}
    void releaseWindow(const std::string&) override {}
};

SilentKit gSilent;
// Initialised with a constant address, so kit() has an object to return even while other files'
// globals are being constructed.
Kit* gKit = &gSilent;

} // namespace

Kit& kit() {
    return *gKit;
}

// Only the pointer is kept, so the kit passed in must outlive its use here, until another call
// replaces it.
Kit* setKit(Kit* k) {
    Kit* old = gKit;
    gKit = k ? k : &gSilent;
    // The silent kit is reported as nullptr, so a caller can hand the result straight back to
    // setKit to restore what was there before.
    return old == &gSilent ? nullptr : old;
}

namespace {

// A text already filled in by translatedWith is looked up again here and passes unchanged when the
// translation has no entry for it.
std::string tr(const std::string& text) {
    return text.empty() ? text : kit().translate(kMessageContext, text);
}

} // namespace

void msgStop(const std::string& text, const std::string& title) {
    kit().message(MessageKind::Stop, tr(text), tr(title));
}
// The details go to the kit untranslated; empty ones take the plain message route.
void msgStop(const std::string& text, const std::string& title, const std::string& details) {
    if (details.empty())
        kit().message(MessageKind::Stop, tr(text), tr(title));
    else
        kit().messageWithDetails(MessageKind::Stop, tr(text), tr(title), details);
}
void msgInfo(const std::string& text, const std::string& title) {
    kit().message(MessageKind::Information, tr(text), tr(title));
}
void msgWarning(const std::string& text, const std::string& title) {
    kit().message(MessageKind::Warning, tr(text), tr(title));
}
void msgBox(const std::string& text, const std::string& title) {
    kit().message(MessageKind::Plain, tr(text), tr(title));
}
bool msgYesNo(const std::string& text, const std::string& title) {
    return kit().question(tr(text), tr(title));
}
bool msgNoYes(const std::string& text, const std::string& title) {
    return kit().questionNoDefault(tr(text), tr(title));
}
bool msgRetryCancel(const std::string& text, const std::string& title) {
    return kit().retryOrCancel(tr(text), tr(title));
}

bool msgChoose(const std::string& text, const std::string& title, const std::string& first, const std::string& second) {
    return kit().choose(tr(text), tr(title), tr(first), tr(second));
}

std::string dictionaryText(const std::string& text) {
    return text.empty() ? text : kit().translate(kDictionaryContext, text);
}

std::string translatedWith(const char* context, const std::string& text, const std::vector<std::string>& arguments) {
    const std::string pattern = kit().translate(context, text);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Just one digit counts: "%12" is argument 1 followed by a "2", while "%0" and a final "%"
        // are copied as they stand.
        const bool mark = pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
        // An ordinary character gets an index past the end, so the one test below also covers a
        // mark without an argument.
        const std::size_t n = mark ? std::size_t(pattern[i + 1] - '1') : arguments.size();
        if (n < arguments.size()) {
            out += arguments[n];
            // Steps over the digit; the loop's own increment steps over the rest. Pattern "%2 of
            // %1" with arguments "3" and "10" gives "10 of 3".
            ++i;
        } else
            out += pattern[i];
    }
    return out;
}

} // namespace reg
