#pragma once

// A text box's length limit as the windows were designed with it: it holds
// what the collector puts into the box, and never what the program puts
// there. Qt's own maximum length also cuts the text the program sets, so
// that a record opened in a box shorter than its value would be saved cut.
//
//   platform::ui::LimitTyping(txtAmount, 14);
//   txtAmount->setText(Money(amount));   // shown whole, whatever its length
//
// What the collector puts in counts against the limit, however it comes: a
// typed key (Tab too, in a several-line box that keeps it), a paste (by key,
// by the box's menu, by the middle button), a drop (text copied by dragging
// within the box too; moved there, it grows nothing) and text composed by an
// input method. The platform's rule holds: the
// text that stays after a selection is replaced, plus what comes in, may not
// pass the limit. A paste longer than the room left goes in cut to that room;
// a key with no room goes nowhere. Either way the box says so: the bell, a
// note under the box naming its limit (a tool tip would go with the key's
// release, before it is read), and Refused. Deleting is never refused, so
// a box holding more than its limit (a value the program set) can be emptied
// or shortened, and typed into once it is within the limit again.
//
// A box with an input mask is held by its mask and takes no limit here.

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPoint;
class QTimer;
class QWidget;

namespace platform::ui {

// How a several-line box counts a line break against its limit: as the one
// character the box holds, or as the two (carriage return and line feed) its
// record stores.
enum class LineBreaks { One, Two };

// The limit of one box, made by LimitTyping; a child of the box, it lives as
// long as the box.
class TypingLimit : public QObject {
    Q_OBJECT
public:
    // The limit of a box, or nullptr when it has none.
    static TypingLimit* Of(const QWidget* box);

    int MaxLength() const { return m_maxLength; }
    // What the text in the box counts, as the limit counts it.
    int Length() const;
    // The note a refused input shows under the box.
    QString Notice() const;
    // How long the note stays when nothing more is refused; it goes at once
    // when the box loses the keyboard or is hidden.
    static constexpr int kNoticeMs = 4000;

signals:
    // Some of what the collector put in did not fit and was left out.
    void Refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void LimitTyping(QLineEdit* box, int maxLength);
    friend void LimitTyping(QPlainTextEdit* box, int maxLength, LineBreaks breaks);
    TypingLimit(QWidget* box, QLineEdit* line, QPlainTextEdit* lines, int maxLength, LineBreaks breaks);

    int Count(const QString& text) const;
    // What may still come in where the selection now stands (in place of it).
    int Room() const;
    // What may come in once the selection is dropped, as a click or a drop drops it.
    int RoomWithoutSelection() const;
    // The longest start of the text that fits the room.
    QString Fit(const QString& text, int room) const;
    bool ReadOnly() const;
    // An insertion that does not fit: its part that fits goes in where the
    // box's cursor stands, and the box says that the rest was left out.
    void InsertCut(const QString& text, int room);
    void Tell();
    void HideNotice();

    bool Key(QEvent* event);
    bool Composed(QEvent* event);
    bool MiddleClick(QEvent* event);
    bool Drop(QEvent* event);
    bool Menu(QEvent* event);
    void Paste();

    QPointer<QWidget> m_box;
    QLineEdit* m_line;
    QPlainTextEdit* m_lines;
    int m_maxLength;
    LineBreaks m_breaks;
    // Set while the part of a composed text that fits is handed on to the box.
    bool m_forwarding = false;
    QPointer<QLabel> m_notice;
    QTimer* m_noticeTimer = nullptr;
};

// Limits what the collector can put into the box to `maxLength` characters.
// A box is given its limit once, when its window is made; a limit of 0 or
// less leaves it unlimited.
void LimitTyping(QLineEdit* box, int maxLength);
void LimitTyping(QPlainTextEdit* box, int maxLength, LineBreaks breaks = LineBreaks::One);

}  // namespace platform::ui
