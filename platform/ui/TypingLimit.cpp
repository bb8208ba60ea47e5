#include "platform/ui/TypingLimit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace platform::ui {

namespace {

// The Paste entry of a box's standard menu: by the object name Qt gives it,
// or, where Qt gives none (the one-line box), by its caption, translated as
// Qt translates it, before the tab that leads its shortcut.
QAction* PasteEntry(const QMenu& menu, const char* context)
{
    if (auto* paste = menu.findChild<QAction*>(QStringLiteral("edit-paste")))
        return paste;
    const QString caption = QCoreApplication::translate(context, "&Paste");
    for (QAction* action : menu.actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

// Where a several-line box breaks a line in text put into it: a carriage
// return and line feed together, either alone, and the separators Qt's
// documents keep. Returns how many characters of `text` from `i` the break
// takes, or 0 when none starts there.
int BreakAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r'))
        return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
        return 1;
    return 0;
}

// Whether a key puts its text into a box, by the rule Qt's text boxes follow.
bool InsertsText(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (key.modifiers() == Qt::ControlModifier || key.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

}  // namespace

TypingLimit::TypingLimit(QWidget* box, QLineEdit* line, QPlainTextEdit* lines, int maxLength, LineBreaks breaks)
    : QObject(box), m_box(box), m_line(line), m_lines(lines), m_maxLength(maxLength), m_breaks(breaks)
{
    setObjectName(QStringLiteral("TypingLimit"));
    box->installEventFilter(this);
    // A several-line box takes the mouse, drops and its menu in its viewport.
    if (m_lines)
        m_lines->viewport()->installEventFilter(this);
}

TypingLimit* TypingLimit::Of(const QWidget* box)
{
    return box ? box->findChild<TypingLimit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int TypingLimit::Count(const QString& text) const
{
    if (!m_lines)
        return static_cast<int>(text.size());
    const int breakCost = m_breaks == LineBreaks::Two ? 2 : 1;
    int count = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int taken = BreakAt(text, i);
        count += taken ? breakCost : 1;
        i += taken ? taken : 1;
    }
    return count;
}

int TypingLimit::Length() const
{
    return m_line ? static_cast<int>(m_line->text().size()) : Count(m_lines->toPlainText());
}

int TypingLimit::Room() const
{
    const int selected = m_line ? m_line->selectionLength() : Count(m_lines->textCursor().selectedText());
    return std::max(0, m_maxLength - (Length() - selected));
}

int TypingLimit::RoomWithoutSelection() const { return std::max(0, m_maxLength - Length()); }

QString TypingLimit::Fit(const QString& text, int room) const
{
    qsizetype end = 0;
    int count = 0;
    while (end < text.size()) {
        const int taken = m_lines ? BreakAt(text, end) : 0;
        const int cost = taken && m_breaks == LineBreaks::Two ? 2 : 1;
        if (count + cost > room)
            break;
        count += cost;
        end += taken ? taken : 1;
    }
    // Never half of a character written as two code units.
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

bool TypingLimit::ReadOnly() const { return m_line ? m_line->isReadOnly() : m_lines->isReadOnly(); }

QString TypingLimit::Notice() const
{
    if (m_lines && m_breaks == LineBreaks::Two)
        return QStringLiteral("This box takes at most %1 characters; a line break counts as two.").arg(m_maxLength);
    return QStringLiteral("This box takes at most %1 characters.").arg(m_maxLength);
}

void TypingLimit::InsertCut(const QString& text, int room)
{
    const QString fitted = Fit(text, room);
    if (!fitted.isEmpty()) {
        if (m_line)
            m_line->insert(fitted);
        else
            m_lines->insertPlainText(fitted);
    }
    Tell();
}

void TypingLimit::Tell()
{
    QApplication::beep();
    if (m_box) {
        if (!m_notice) {
            // A window of its own, drawn as a tool tip, that takes no keyboard.
            m_notice = new QLabel(m_box, Qt::ToolTip);
            m_notice->setObjectName(QStringLiteral("TypingLimitNotice"));
            m_notice->setPalette(QToolTip::palette());
            m_notice->setFont(QToolTip::font());
            m_notice->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_notice->setMargin(2);
            m_noticeTimer = new QTimer(this);
            m_noticeTimer->setSingleShot(true);
            connect(m_noticeTimer, &QTimer::timeout, this, &TypingLimit::HideNotice);
        }
        m_notice->setText(Notice());
        m_notice->adjustSize();
        m_notice->move(m_box->mapToGlobal(QPoint(0, m_box->height())));
        m_notice->show();
        m_noticeTimer->start(kNoticeMs);
    }
    emit Refused();
}

void TypingLimit::HideNotice()
{
    if (m_notice)
        m_notice->hide();
}

bool TypingLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        HideNotice();
    // Only the events below are read further. A box being torn down still sends
    // its viewport's events here after its own destructor has run, so nothing
    // may ask the box anything before the type says it is a live one's.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (!m_box || ReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return watched == m_box && Key(event);
    case QEvent::InputMethod:
        return watched == m_box && Composed(event);
    case QEvent::MouseButtonRelease:
        return MiddleClick(event);
    case QEvent::Drop:
        return Drop(event);
    case QEvent::ContextMenu:
        return Menu(event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TypingLimit::Key(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        if (Count(QGuiApplication::clipboard()->text()) <= Room())
            return false;
        Paste();
        return true;
    }
    QString text;
    if (m_lines &&
        (key->matches(QKeySequence::InsertParagraphSeparator) || key->matches(QKeySequence::InsertLineSeparator)))
        text = QStringLiteral("\n");
    // A several-line box that keeps Tab for itself types it.
    else if (m_lines && !m_lines->tabChangesFocus() && key->key() == Qt::Key_Tab &&
             (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        text = QStringLiteral("\t");
    else if (InsertsText(*key))
        text = key->text();
    if (text.isEmpty() || Count(text) <= Room())
        return false;
    InsertCut(text, Room());
    return true;
}

bool TypingLimit::Composed(QEvent* event)
{
    const auto* composed = static_cast<QInputMethodEvent*>(event);
    const QString commit = composed->commitString();
    if (m_forwarding || commit.isEmpty())
        return false;
    // The text the method replaces makes room for what it commits.
    const int room = Room() + std::max(0, composed->replacementLength());
    if (Count(commit) <= room)
        return false;
    QInputMethodEvent fitted(composed->preeditString(), composed->attributes());
    fitted.setCommitString(Fit(commit, room), composed->replacementStart(), composed->replacementLength());
    m_forwarding = true;
    QCoreApplication::sendEvent(m_box, &fitted);
    m_forwarding = false;
    Tell();
    return true;
}

bool TypingLimit::MiddleClick(QEvent* event)
{
    const auto* click = static_cast<QMouseEvent*>(event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (click->button() != Qt::MiddleButton || !clipboard->supportsSelection())
        return false;
    // The middle button drops the selection and pastes the desktop's selected text.
    const QString text = clipboard->text(QClipboard::Selection);
    const int room = RoomWithoutSelection();
    if (Count(text) <= room)
        return false;
    if (m_line)
        m_line->deselect();
    else
        m_lines->setTextCursor(m_lines->cursorForPosition(click->position().toPoint()));
    InsertCut(text, room);
    return true;
}

bool TypingLimit::Drop(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    // Text moved within the box itself grows nothing; copied, it does.
    const QObject* source = drop->source();
    const bool within = source == m_box || (m_lines && source == m_lines->viewport());
    if (!data || !data->hasText() || (within && drop->dropAction() == Qt::MoveAction))
        return false;
    const QString text = data->text();
    const int room = RoomWithoutSelection();
    if (Count(text) <= room)
        return false;
    const QPoint at = drop->position().toPoint();
    if (m_line)
        m_line->setCursorPosition(m_line->cursorPositionAt(at));
    else
        m_lines->setTextCursor(m_lines->cursorForPosition(at));
    InsertCut(text, room);
    drop->acceptProposedAction();
    // The box's drop marker goes, as after a drop it took itself.
    QDragLeaveEvent left;
    QCoreApplication::sendEvent(m_line ? static_cast<QObject*>(m_line) : m_lines->viewport(), &left);
    return true;
}

bool TypingLimit::Menu(QEvent* event)
{
    const auto* request = static_cast<QContextMenuEvent*>(event);
    QMenu* menu = m_line ? m_line->createStandardContextMenu() : m_lines->createStandardContextMenu(request->pos());
    if (!menu)
        return false;
    // The box's own menu, but its Paste counts against the limit.
    QAction* paste = PasteEntry(*menu, m_line ? "QLineEdit" : "QWidgetTextControl");
    if (!paste) {
        delete menu;
        return false;
    }
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    connect(paste, &QAction::triggered, this, &TypingLimit::Paste);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(request->globalPos());
    event->accept();
    return true;
}

void TypingLimit::Paste()
{
    if (!m_box || ReadOnly())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (Count(text) > Room()) {
        InsertCut(text, Room());
    } else if (m_line) {
        m_line->paste();
    } else {
        m_lines->paste();
    }
}

void LimitTyping(QLineEdit* box, int maxLength)
{
    // A masked box is held by its mask.
    if (!box || maxLength <= 0 || !box->inputMask().isEmpty())
        return;
    if (TypingLimit* limit = TypingLimit::Of(box)) {
        limit->m_maxLength = maxLength;
        return;
    }
    new TypingLimit(box, box, nullptr, maxLength, LineBreaks::One);
}

void LimitTyping(QPlainTextEdit* box, int maxLength, LineBreaks breaks)
{
    if (!box || maxLength <= 0)
        return;
    if (TypingLimit* limit = TypingLimit::Of(box)) {
        limit->m_maxLength = maxLength;
        limit->m_breaks = breaks;
        return;
    }
    new TypingLimit(box, nullptr, box, maxLength, breaks);
}

}  // namespace platform::ui
