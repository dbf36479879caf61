/*
 * A line edit whose key filter and text rule are members that can be replaced. guardEntry receives
 * lambdas that read them at each call, so setKeyFilter and setTextRule still take effect after
 * construction.
 */
#include "entryedit.h"

#include "entryguard.h"

#include <algorithm>

namespace {
constexpr int Backspace = 8;
} // namespace

EntryEdit::EntryEdit(QWidget* parent) : QLineEdit(parent)
{
    EntryRules rules;
    // With no filter every key passes unchanged; with no rule every text is accepted.
    rules.keyFilter = [this](int code) { return m_filter ? m_filter(code) : code; };
    rules.accepts = [this](const QString& text) { return !m_rule || m_rule(text); };
    rules.changed = [this] { emit edited(); };
    rules.entered = [this] { emit entered(); };
    rules.left = [this] { emit left(); };
    guardEntry(this, std::move(rules));
}

int EntryEdit::digitsOnly(int code)
{
    return (code >= '0' && code <= '9') || code == Backspace ? code : 0;
}

bool EntryEdit::onlyDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
