/*
 * Adds behaviour to form widgets through event filters parented to the widget, so each helper is
 * deleted with it. EntryGuard watches a field's key, mouse, drag and focus events: Enter moves the
 * focus on, every paste route is swallowed, and typed characters pass the key filter. For line
 * edits, a RuleValidator undoes any text the accepts rule refuses. EnterPresses turns Enter into a
 * click on a button. CodeChooser steers a combo box with the arrow keys and typed code prefixes,
 * and never opens its list.
 */
#include "entryguard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>

namespace {

// A focus change between fields of the window; a message box or another window taking the
// focus is not one.
bool movesBetweenFields(const QFocusEvent& event)
{
    // Any other reason, such as Tab or a mouse click, counts as a move between fields.
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

bool isEnter(const QKeyEvent& event)
{
    // Keypad Enter comes with KeypadModifier, which is masked off; Shift+Enter or Ctrl+Enter is
    // not taken as Enter.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isPaste(const QKeyEvent& event)
{
    // Shift+Insert is checked as well as the platform's Paste sequence.
    return event.matches(QKeySequence::Paste) ||
           (event.key() == Qt::Key_Insert && event.modifiers() == Qt::ShiftModifier);
}

// The character a key types, or nothing for keys that edit, move or select: those never go
// through a field's character filter.
QChar typedCharacter(const QKeyEvent& event)
{
    // Shortcuts such as Ctrl+V or Alt plus a letter yield no character, even when the event
    // carries text.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    // Keys with no text, such as arrows, or with a control character, such as Backspace or Escape,
    // yield no character.
    if (text.size() != 1 || !text.at(0).isPrint())
        return {};
    return text.at(0);
}

bool isPasteAction(const QAction& action)
{
    // Newer Qt names the standard actions; older ones are known by their (translated) caption.
    return action.objectName() == QLatin1String("edit-paste") ||
           (!action.text().isEmpty() && action.text().startsWith(QLineEdit::tr("&Paste")));
}

/// Judges the text a change would leave; Qt undoes a change the validator calls invalid,
/// whichever way the text came in.
class RuleValidator : public QValidator {
public:
    RuleValidator(std::function<bool(const QString&)> accepts, QObject* parent)
        : QValidator(parent), m_accepts(std::move(accepts))
    {
    }

    // Invalid rather than Intermediate makes the line edit refuse the change outright. The cursor
    // position is not used.
    State validate(QString& input, int&) const override { return m_accepts(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString&)> m_accepts;
};

class EntryGuard : public QObject {
public:
    EntryGuard(QWidget* field, EntryRules rules)
        : QObject(field), m_field(field), m_edit(qobject_cast<QLineEdit*>(field)), m_rules(std::move(rules))
    {
        field->installEventFilter(this);
        if (!m_edit)
            return;
        // Drops are switched off on the widget and are also filtered in eventFilter.
        m_edit->setAcceptDrops(false);
        if (m_rules.accepts)
            m_edit->setValidator(new RuleValidator(m_rules.accepts, m_edit));
        if (m_rules.changed)
            connect(m_edit, &QLineEdit::textEdited, this, [this] { m_rules.changed(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent&>(*event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // On X11 the middle button pastes the selection when it is released.
            return m_edit && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        case QEvent::ContextMenu:
            if (!m_edit)
                return false;
            contextMenu(static_cast<QContextMenuEvent&>(*event));
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // ignore() marks the drop as refused. Line edits never receive it, while other widgets
            // still do.
            event->ignore();
            return m_edit != nullptr;
        case QEvent::FocusIn:
            // The hooks run, but the filter returns false, so the field still handles its own
            // focus change.
            if (m_rules.entered && movesBetweenFields(static_cast<QFocusEvent&>(*event)))
                m_rules.entered();
            return false;
        case QEvent::FocusOut:
            if (m_rules.left && movesBetweenFields(static_cast<QFocusEvent&>(*event)))
                m_rules.left();
            return false;
        default:
            return false;
        }
    }

private:
    bool keyPress(const QKeyEvent& event)
    {
        // Enter is consumed for every widget, even when enterMovesOn says no, so it never reaches
        // the field itself.
        if (isEnter(event)) {
            if (!m_rules.enterMovesOn || m_rules.enterMovesOn())
                moveFocusOn(m_field);
            return true;
        }
        if (!m_edit)
            return false;
        // Paste keys are swallowed, while Ctrl+C and the other shortcuts fall through to the edit.
        if (isPaste(event))
            return true;
        const QChar typed = typedCharacter(event);
        if (typed.isNull() || !m_rules.keyFilter)
            return false;
        // The filter can pass the character by returning the same code, replace it with another
        // code, or refuse it with 0. Mapping 'a' (97) to 'A' (65) inserts 'A' through insert(),
        // which the validator still judges, and drops the original key.
        const int answer = m_rules.keyFilter(typed.unicode());
        if (answer == typed.unicode())
            return false;
        if (answer != 0)
            m_edit->insert(QString(QChar(answer)));
        return true;
    }

    void contextMenu(const QContextMenuEvent& event)
    {
        // The menu is built fresh for each request. Only its Paste entry is disabled; Copy, Select
        // All and the rest keep working.
        QMenu* menu = m_edit->createStandardContextMenu();
        for (QAction* action : menu->actions())
            if (isPasteAction(*action))
                action->setEnabled(false);
        // popup() returns at once, and WA_DeleteOnClose frees the menu once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event.globalPos());
    }

    QWidget* m_field;
    QLineEdit* m_edit;
    EntryRules m_rules;
};

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent&>(*event)))
            return false;
        // pressOnEnter installs this filter only on QPushButtons, which is what makes the cast
        // hold.
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

class CodeChooser : public QObject {
public:
    CodeChooser(QComboBox* box, std::function<void()> chosen, std::function<QString(const QString&)> codeOf)
        : QObject(box), m_box(box), m_chosen(std::move(chosen)), m_codeOf(std::move(codeOf))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false; // Alt+Down opens the list
        const int last = m_box->count() - 1;
        // An empty list has nothing to choose, so keys reach the box as usual.
        if (last < 0)
            return false;
        const int current = m_box->currentIndex();
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            // With no current item (-1), Up selects the first item; at the top the choice stays
            // where it is.
            choose(current < 0 ? 0 : std::max(0, current - 1));
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            // A current index of -1 plus one gives the first item; at the last item the choice
            // stays.
            choose(std::min(last, current + 1));
            return true;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            choose(0);
            return true;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            choose(last);
            return true;
        default:
            break;
        }
        const QChar typed = typedCharacter(key);
        if (typed.isNull())
            return false;
        // Characters typed in quick succession spell one code, as in any list.
        if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_sinceTyped.start();
        m_typed += typed;
        int found = find(m_typed);
        // When the longer prefix matches nothing, the newest character alone is tried. With codes
        // 07 and 08, typing 7 then 0 finds no "70", so "0" alone selects 07.
        if (found < 0 && m_typed.size() > 1) {
            m_typed = typed;
            found = find(m_typed);
        }
        if (found >= 0)
            choose(found);
        // Printable keys are consumed even when nothing matches, so the box's own item search
        // never runs.
        return true;
    }

private:
    int find(const QString& typed) const
    {
        for (int i = 0; i < m_box->count(); ++i) {
            const QString item = m_box->itemText(i);
            // The match is a case-insensitive prefix of the code. Without codeOf, the whole item
            // text is matched.
            if ((m_codeOf ? m_codeOf(item) : item).startsWith(typed, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    }

    void choose(int index)
    {
        // Choosing the current item again neither sets it nor calls chosen, so chosen runs only on
        // a real change.
        if (index == m_box->currentIndex())
            return;
        m_box->setCurrentIndex(index);
        if (m_chosen)
            m_chosen();
    }

    QComboBox* m_box;
    std::function<void()> m_chosen;
    std::function<QString(const QString&)> m_codeOf;
    QString m_typed;
    QElapsedTimer m_sinceTyped;
};

} // namespace

void guardEntry(QWidget* field, EntryRules rules)
{
    // The guard's QObject parent is the field, so it is deleted along with the field.
    new EntryGuard(field, std::move(rules));
}

void moveFocusOn(QWidget* from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The event is sent synchronously and passes the field's own filters first; a Tab with no text
    // goes through EntryGuard untouched.
    QCoreApplication::sendEvent(from, &tab);
}

void pressOnEnter(QPushButton* button)
{
    // Parented to the button, so the filter is deleted with it; the same holds for CodeChooser and
    // its box.
    button->installEventFilter(new EnterPresses(button));
}

void chooseByCode(QComboBox* box, std::function<void()> chosen, std::function<QString(const QString&)> codeOf)
{
    new CodeChooser(box, std::move(chosen), std::move(codeOf));
}
