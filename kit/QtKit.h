// The GUI kit on Qt 6 Widgets: windows and controls found by their fixed names (objectName),
// the "Value" of each kind of control, message boxes over the active window, releasing windows
// and ending the program. The screens build plain Qt widgets and name them; everything that
// addresses them by name goes through here.
#pragma once

#include "core/Kit.h"
#include "kit/Text.h"

#include <QVariant>

#include <string>

class QWidget;

class QComboBox;

namespace reg {

// The top-level window of that name (a shown one first), or nullptr.
QWidget* findWindow(const std::string& window);
// The control of that name inside the window (at any depth), or nullptr.
QWidget* findControl(const std::string& window, const std::string& control);

// The "Value" of a control, by its kind: a text box its text (a masked one with the mask's
// fixed characters, unless its picture keeps what was typed only: see setTextPicture), a numeric
// box a number, a date box a date (the empty date when cleared), a check box a logical, a combo box
// the 1-based position of its item (0 for none), a label its text, a tab control the 1-based number
// of its current page. None for any other widget.
Value readValue(QWidget* control);
// Sets the "Value" of a control, with the same meaning per kind.
void writeValue(QWidget* control, const Value& value);
// A combo whose items are records of a table, each holding its key (keyData): it reads and writes
// the key of the record chosen, not the position of the item.
void markAsKeyChoice(QComboBox* combo);
QVariant keyData(const Value& key);

// What runs once when the program ends through the kit, after its windows are hidden (the last
// backup of a session); nullptr for nothing.
void setBeforeEnding(std::function<void()> action);

class QtKit : public Kit {
public:
    void message(MessageKind kind, const std::string& text, const std::string& title) override;
    void messageWithDetails(MessageKind kind, const std::string& text, const std::string& title,
                            const std::string& details) override;
    bool question(const std::string& text, const std::string& title) override;
    bool questionNoDefault(const std::string& text, const std::string& title) override;
    bool retryOrCancel(const std::string& text, const std::string& title) override;
    std::optional<std::string> askSecret(const std::string& text, const std::string& title) override;
    bool choose(const std::string& text, const std::string& title, const std::string& first,
                const std::string& second) override;
    ListChoice chooseFromList(const std::string& text, const std::string& title,
                              const std::vector<std::string>& headers,
                              const std::vector<std::vector<std::string>>& rows,
                              const std::vector<std::string>& buttons, int defaultButton) override;
    void endProgram() override;
    Value controlValue(const std::string& window, const std::string& control) override;
    void setControlValue(const std::string& window, const std::string& control, const Value& value) override;
    std::string entryError(const std::string& window, const std::string& control) override;
    void setTextLimit(const std::string& window, const std::string& control, int maxChars,
                      const std::string& tip) override;
    void setFocus(const std::string& window, const std::string& control) override;
    void releaseWindow(const std::string& window) override;
    // Through QCoreApplication::translate, so the translators installed at start decide.
    std::string translate(const char* context, const std::string& text) override;
};

} // namespace reg
