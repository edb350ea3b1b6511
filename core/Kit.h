// The seam between the core and the GUI kit. The core talks to the user, and reads or sets
// the controls of open windows, only through this interface; the Qt side implements it, and
// tests put a fake in its place. Windows and controls are addressed by their fixed names.
#pragma once

#include "core/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Marks a text of the core for translation without translating it: the program's text stays the
// English literal, and lupdate, told that this is QT_TRANSLATE_NOOP by another name
// (-tr-function-alias QT_TRANSLATE_NOOP+=REG_TR_NOOP), takes it into the translation under the
// context. The text reaches the user translated through Kit::translate.
#define REG_TR_NOOP(context, text) text

namespace reg {

// The context under which message boxes' texts and titles are translated (see msgStop and its kin).
inline constexpr const char* kMessageContext = "Messages";
// The context under which the dictionary's texts (table and page titles, field captions, item
// lists) are translated. They are translated where they are shown, never where they are stored or
// compared: a combo stores its position, and the dictionary keeps its English texts.
inline constexpr const char* kDictionaryContext = "Dictionary";

enum class MessageKind {
    Stop,        // stop icon
    Information, // information icon
    Warning,     // warning icon
    Plain,       // OK button, no icon
};

class Kit {
public:
    virtual ~Kit() = default;

    // A modal message box with one OK button, over the active window.
    virtual void message(MessageKind kind, const std::string& text, const std::string& title) = 0;
    // A message box as `message`, with technical words (what the database said, the statement it
    // was given) behind a "Show Details…" button, for whoever supports the office: the clerk reads
    // the text, never the details first. A kit without such a button shows the text alone.
    virtual void messageWithDetails(MessageKind kind, const std::string& text, const std::string& title,
                                    const std::string& /*details*/) {
        message(kind, text, title);
    }
    // A yes/no question with the question icon and Yes as the default; true for Yes.
    virtual bool question(const std::string& text, const std::string& title) = 0;
    // A yes/no question with the question icon and No as the default, for a step that throws away
    // what the user did (typed changes discarded): Enter, or a hasty key, keeps it. True for Yes. A
    // kit without such a box answers No, which keeps everything as it was.
    virtual bool questionNoDefault(const std::string& /*text*/, const std::string& /*title*/) { return false; }
    // A question with Retry (the default) and Cancel; true for Retry. A kit without such a box asks
    // it as a yes/no question.
    virtual bool retryOrCancel(const std::string& text, const std::string& title) { return question(text, title); }
    // A choice between two actions named by their buttons, the first the default, with the warning
    // icon; true for the first. A kit without such a box asks it as a yes/no question.
    virtual bool choose(const std::string& text, const std::string& title, const std::string& /*first*/,
                        const std::string& /*second*/) {
        return question(text, title);
    }
    // A list of records to choose from, under a text: column captions, rows of cell texts, and
    // buttons named in order, `defaultButton` the one Enter presses. Gives the button pressed
    // (from 0) and the row selected then (from 0); button -1 when the window was closed with Esc.
    // A kit without such a window gives -1.
    struct ListChoice {
        int button = -1;
        std::size_t row = 0;
    };
    virtual ListChoice chooseFromList(const std::string& /*text*/, const std::string& /*title*/,
                                      const std::vector<std::string>& /*headers*/,
                                      const std::vector<std::vector<std::string>>& /*rows*/,
                                      const std::vector<std::string>& /*buttons*/, int /*defaultButton*/) {
        return {};
    }
    // A secret asked for under a text (a password, typed unseen); none when the user cancels. A kit
    // without such a box gives none.
    virtual std::optional<std::string> askSecret(const std::string& /*text*/, const std::string& /*title*/) {
        return std::nullopt;
    }
    // Releases every window and ends the program with exit code 0. The real kit does not
    // return; a fake returns, so callers must not rely on it for control flow.
    virtual void endProgram() = 0;

    // The "Value" of a control of an open window; none when there is no such control.
    virtual Value controlValue(const std::string& window, const std::string& control) = 0;
    // Sets the "Value" of a control; nothing when there is no such control.
    virtual void setControlValue(const std::string& window, const std::string& control, const Value& value) = 0;
    // Why the text the user left in a control is no value of its kind (a date that does not
    // exist), in words for the user; "" when it reads as a value (or there is no such control).
    virtual std::string entryError(const std::string& /*window*/, const std::string& /*control*/) { return ""; }
    // Lets a text box of an open window take up to `maxChars` characters, whatever its field's
    // length says (a password box, whose column holds the password's hash), and makes `tip`, when not
    // "", its tooltip. Nothing when there is no such text box; a kit without text boxes does nothing.
    virtual void setTextLimit(const std::string& /*window*/, const std::string& /*control*/, int /*maxChars*/,
                              const std::string& /*tip*/) {}
    // Gives the control the focus (a text box then has its whole text selected).
    virtual void setFocus(const std::string& window, const std::string& control) = 0;
    // Closes and discards the window; for the main window this ends the program.
    virtual void releaseWindow(const std::string& window) = 0;

    // The text in the language the program speaks, as the translation of `context` gives it; the
    // text itself when the translation has none (so English, and every text not marked, pass
    // through unchanged). A kit without translations gives the text itself.
    virtual std::string translate(const char* /*context*/, const std::string& text) { return text; }
};

// The kit in use. Before one is installed every call reaches a kit that shows nothing.
Kit& kit();
// Installs a kit (not owned) and returns the one it replaces; nullptr restores the silent kit.
Kit* setKit(Kit* k);

// The message helpers translate their texts and titles through the kit (kMessageContext), so that a
// text marked with REG_TR_NOOP(kMessageContext, …) is shown in the program's language.
void msgStop(const std::string& text, const std::string& title = "");
// A stop message whose technical words are behind "Show Details…" (none shown when `details` is "").
void msgStop(const std::string& text, const std::string& title, const std::string& details);
void msgInfo(const std::string& text, const std::string& title = "");
void msgWarning(const std::string& text, const std::string& title = "");
void msgBox(const std::string& text, const std::string& title = "");
bool msgYesNo(const std::string& text, const std::string& title = "");
// Yes/No with No as the default (Kit::questionNoDefault); true for Yes.
bool msgNoYes(const std::string& text, const std::string& title = "");
bool msgRetryCancel(const std::string& text, const std::string& title = "");
bool msgChoose(const std::string& text, const std::string& title, const std::string& first, const std::string& second);

// A text of the dictionary as the user reads it: Kit::translate under kDictionaryContext ("" stays "").
std::string dictionaryText(const std::string& text);
// A text holding "%1" (and "%2"…), translated under the context (Kit::translate), then each "%n"
// replaced by the n-th argument, in one pass, so that an argument holding "%2" stays as it is; the
// translation's order of words decides where each argument stands. A "%n" without an argument stays.
std::string translatedWith(const char* context, const std::string& text, const std::vector<std::string>& arguments);
inline std::string translatedWith(const char* context, const std::string& text, const std::string& argument) {
    return translatedWith(context, text, std::vector<std::string>{argument});
}

} // namespace reg
