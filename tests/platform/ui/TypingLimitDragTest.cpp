// Text dragged within a limited box with the real pointer and keyboard: the
// X server's own input (xdotool), on a desktop with a window manager, so that
// the drag runs through the window system's drag and drop as the collector's
// does. A copy (Ctrl held) grows the box and counts against its limit; a
// move grows nothing and is never refused.
#include "platform/ui/TypingLimit.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QDialog>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::ui::TypingLimit;

// Arguments of xdotool that move the pointer to a point of a widget.
QStringList MoveTo(const QWidget& widget, QPoint at)
{
    const QPoint global = widget.mapToGlobal(at);
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

// The collector's hand on the mouse, over a drag that the test has started
// with a press on the selected text and a first move. It follows the drag on
// screen: once the drag is over the box, it holds Ctrl (for a copy) and
// moves to where the text goes; once the drag is there, it lets go. Each
// step is xdotool, started without waiting, since the drag runs a loop of
// its own until the drop.
class DraggingHand : public QObject {
public:
    DraggingHand(QWidget* target, QPoint from, QPoint to, bool copy)
        : m_target(target), m_from(from), m_to(to), m_copy(copy)
    {
        target->installEventFilter(this);
        // The drag takes the pointer once it has started; the motion that
        // started it may have come before. The hand moves on a little while
        // the drag has not yet come over the box, as the collector's does.
        connect(&m_look, &QTimer::timeout, this, [this] {
            if (m_moving || !StepsEnded() || !m_target->window()->findChild<QDrag*>())
                return;
            Step(MoveTo(*m_target, m_from + QPoint(24 + (m_nudges++ % 2), 0)));
        });
        m_look.start(20);
    }
    ~DraggingHand() override
    {
        for (QProcess* step : m_steps)
            step->waitForFinished();
    }

    bool Dropped() const { return m_dropped; }
    bool StepsEnded() const
    {
        for (const QProcess* step : m_steps)
            if (step->state() != QProcess::NotRunning)
                return false;
        return true;
    }
    Qt::DropAction DroppedAs() const { return m_action; }

    // xdotool with the given commands, started now.
    void Step(const QStringList& commands)
    {
        auto* step = new QProcess(this);
        step->start(QStringLiteral("xdotool"), commands);
        m_steps << step;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_target)
            return false;
        if (event->type() == QEvent::Drop) {
            m_dropped = true;
            m_action = static_cast<QDropEvent*>(event)->dropAction();
            return false;
        }
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
            return false;
        const auto* move = static_cast<QDragMoveEvent*>(event);
        if (!m_moving) {
            m_moving = true;
            QStringList commands;
            if (m_copy)
                commands << QStringLiteral("keydown") << QStringLiteral("ctrl");
            Step(commands + MoveTo(*m_target, m_to));
        } else if (!m_letGo && (move->position().toPoint() - m_to).manhattanLength() <= 2) {
            m_letGo = true;
            QStringList commands{QStringLiteral("mouseup"), QStringLiteral("1")};
            if (m_copy)
                commands << QStringLiteral("keyup") << QStringLiteral("ctrl");
            Step(commands);
        }
        return false;
    }

private:
    QWidget* m_target;
    QPoint m_from;
    QPoint m_to;
    bool m_copy;
    bool m_moving = false;
    bool m_letGo = false;
    bool m_dropped = false;
    Qt::DropAction m_action = Qt::IgnoreAction;
    QList<QProcess*> m_steps;
    QTimer m_look;
    int m_nudges = 0;
};

struct Case {
    const char* what;
    bool copy;
    QString kept;  // the box's text after the drop
    bool told;  // whether the box says that something was left out
};

// The program's several-line boxes (notes, an address) take drags of their
// text; its one-line boxes start none.
TEST(TypingLimitDragTest, ACopyDraggedWithinTheBoxCountsAgainstItsLimit)
{
    // "Mallard" selected in a box of twenty that holds seventeen, dragged to
    // the end of the text: copied, three letters fit; moved, nothing grows.
    const QString text = QStringLiteral("Mallard 4468 LNER");
    const Case cases[] = {
        {"a copy", true, QStringLiteral("Mallard 4468 LNERMal"), true},
        {"a move", false, QStringLiteral(" 4468 LNERMallard"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmBox"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new QPlainTextEdit(&dialog);
        box->setObjectName(QStringLiteral("txtNotes"));
        platform::ui::LimitTyping(box, 20);
        box->setPlainText(text);
        layout->addWidget(box);
        QSignalSpy refused(TypingLimit::Of(box), &TypingLimit::Refused);
        dialog.resize(400, 160);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kPatience));
        ASSERT_TRUE(testsupport::Focus(box));

        // Where the drag starts (inside "Mallard", selected) and where it
        // ends (past the end of the text), in the box's viewport, which
        // takes the drag.
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(3);
        const QPoint from = box->cursorRect(cursor).center() + QPoint(2, 0);
        cursor.movePosition(QTextCursor::End);
        const QPoint to(box->viewport()->width() - 8, box->cursorRect(cursor).center().y());
        cursor.setPosition(0);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);

        // The press on the selection and the first moves, which start the
        // drag; the hand does the rest as the drag comes over the box.
        DraggingHand hand(box->viewport(), from, to, c.copy);
        hand.Step(MoveTo(*box->viewport(), from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                  MoveTo(*box->viewport(), from + QPoint(12, 0)) + MoveTo(*box->viewport(), from + QPoint(24, 0)));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return hand.Dropped() && hand.StepsEnded(); }, testsupport::kPatience))
            << "the drag never came to its drop";
        EXPECT_EQ(hand.DroppedAs(), c.copy ? Qt::CopyAction : Qt::MoveAction);
        ASSERT_TRUE(testsupport::RunPosted());

        EXPECT_EQ(box->toPlainText().toStdString(), c.kept.toStdString());
        const auto* notice = box->findChild<QLabel*>(QStringLiteral("TypingLimitNotice"));
        const bool told =
            notice && notice->isVisible() && notice->text() == QStringLiteral("This box takes at most 20 characters.");
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(refused.count(), c.told ? 1 : 0);
    }
}

}  // namespace
