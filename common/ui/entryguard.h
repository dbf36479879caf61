#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QPushButton;
class QWidget;

/// How an entry field of the system's forms takes what the user puts into it.
struct EntryRules {
    /// The character code a typed character becomes; 0 refuses it. Only printable characters
    /// are asked: editing and navigation keys (Backspace, Delete, arrows, Ctrl+A/C/X, Escape
    /// ...) always do their own work. None: every character passes.
    std::function<int(int code)> keyFilter;
    /// Whether the field may hold a text. It judges the text a change would leave, however the
    /// change came (typing, input method, any paste, drag and drop); a change it refuses does
    /// not happen. None: any text.
    std::function<bool(const QString& text)> accepts;
    /// Whether Enter moves to the next field. None: it always does.
    std::function<bool()> enterMovesOn;
    /// The user changed the text (a key that changes nothing is no change).
    std::function<void()> changed;
    /// The focus came from, or went to, another field of the window (not a message box or
    /// another window opening over it).
    std::function<void()> entered;
    std::function<void()> left;
};

/// Gives an entry field (a line edit; for other widgets only Enter and the focus hooks apply)
/// its rules. Nothing can be pasted into it: the paste keys, the context menu's "Paste", the
/// middle button and drops are refused; copying out stays possible. The guard lives as long
/// as the field.
void guardEntry(QWidget* field, EntryRules rules);

/// Moves the focus to the next field, as a Tab key would.
void moveFocusOn(QWidget* from);

/// Enter (and the keypad's Enter) on a focused button presses it, as the space bar does.
void pressOnEnter(QPushButton* button);

/// A list whose items carry a code ("07   NOTA DE CREDITO" has "07"): typing the code's
/// characters selects the first item whose code begins with them, and the arrow, Page and
/// Home/End keys move the choice one item (or to an end) without opening the list; the focus
/// stays in the list. `chosen` runs after each change made this way. `codeOf` gives an item's
/// code; none: the item's text itself.
void chooseByCode(QComboBox* box, std::function<void()> chosen,
                  std::function<QString(const QString& item)> codeOf = {});
