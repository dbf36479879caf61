#pragma once

#include <QLineEdit>
#include <functional>

/// An entry field of the declaration window: Enter moves to the next field like Tab, every
/// typed character passes a key filter, the whole text passes the field's rule whatever
/// brought it in, and nothing can be pasted into it.
class EntryEdit : public QLineEdit {
    Q_OBJECT
public:
    /// Answers the character code to accept, or 0 to discard the key.
    using KeyFilter = std::function<int(int code)>;
    /// Whether the field may hold a text.
    using TextRule = std::function<bool(const QString& text)>;

    explicit EntryEdit(QWidget* parent = nullptr);
    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }
    void setTextRule(TextRule rule) { m_rule = std::move(rule); }
    /// Digits and Backspace only.
    static int digitsOnly(int code);
    /// A text of digits only (or empty).
    static bool onlyDigits(const QString& text);

signals:
    /// The user changed the text: the form counts it as a change.
    void edited();
    /// The focus came in or went out by the user's doing (not because another window
    /// showed up over this one).
    void entered();
    void left();

private:
    KeyFilter m_filter;
    TextRule m_rule;
};
