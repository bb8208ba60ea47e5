// A box's length limit holds what the collector puts in, however it comes
// (keys, a paste by key or by the box's menu, a drop, an input method), and
// never the text the program sets. What does not fit is told: a note under
// the box and Refused.
#include "platform/ui/TypingLimit.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::ui::LineBreaks;
using platform::ui::TypingLimit;

// One limited box in a dialog on show, one-line or several-line.
struct LimitedBox {
    LimitedBox(bool severalLines, int maxLength, LineBreaks breaks = LineBreaks::One)
    {
        dialog.setObjectName(QStringLiteral("frmBox"));
        auto* layout = new QVBoxLayout(&dialog);
        if (severalLines) {
            lines = new QPlainTextEdit(&dialog);
            lines->setObjectName(QStringLiteral("txtNotes"));
            platform::ui::LimitTyping(lines, maxLength, breaks);
            box = lines;
        } else {
            line = new QLineEdit(&dialog);
            line->setObjectName(QStringLiteral("txtAmount"));
            platform::ui::LimitTyping(line, maxLength);
            box = line;
        }
        layout->addWidget(box);
        refused = std::make_unique<QSignalSpy>(TypingLimit::Of(box), &TypingLimit::Refused);
        dialog.resize(400, 200);
        dialog.show();
    }
    QString Text() const { return line ? line->text() : lines->toPlainText(); }
    void Set(const QString& text)
    {
        if (line)
            line->setText(text);
        else
            lines->setPlainText(text);
    }
    // The box with the keyboard, its cursor at the end of its text.
    bool Focused()
    {
        if (!QTest::qWaitForWindowExposed(&dialog, testsupport::kPatience) || !testsupport::Focus(box))
            return false;
        testsupport::Key(Qt::Key_End, line ? Qt::NoModifier : Qt::ControlModifier);
        return true;
    }
    // Whether the box said that something was left out, and says it still.
    bool Told() const
    {
        const auto* notice = box->findChild<QLabel*>(QStringLiteral("TypingLimitNotice"));
        return refused->count() > 0 && notice && notice->isVisible() &&
               notice->text() == TypingLimit::Of(box)->Notice();
    }

    QDialog dialog;
    QLineEdit* line = nullptr;
    QPlainTextEdit* lines = nullptr;
    QWidget* box = nullptr;
    std::unique_ptr<QSignalSpy> refused;
};

struct Kind {
    const char* what;
    bool severalLines;
};
const Kind kKinds[] = {{"one line", false}, {"several lines", true}};

TEST(TypingLimitTest, TextTheProgramSetsStaysWholeAndTypingPastTheLimitIsRefused)
{
    const QString amount = QStringLiteral("$922,337,203,685,477.00");  // 23 characters, the box takes 14
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        LimitedBox b(kind.severalLines, 14);
        b.Set(amount);
        EXPECT_EQ(b.Text(), amount);
        EXPECT_EQ(TypingLimit::Of(b.box)->Length(), 23);
        ASSERT_TRUE(b.Focused());
        // Over its limit, the box takes nothing more and says so.
        testsupport::Type(QStringLiteral("9"));
        EXPECT_EQ(b.Text(), amount);
        EXPECT_TRUE(b.Told());
        // Shortening is never refused.
        testsupport::Key(Qt::Key_Backspace);
        EXPECT_EQ(b.Text(), amount.chopped(1));
        // Typed over the whole text, the box takes its 14 characters and no more.
        b.refused->clear();
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(QStringLiteral("1234567890123456"));
        EXPECT_EQ(b.Text(), QStringLiteral("12345678901234"));
        EXPECT_TRUE(b.Told());
        // Within the limit, nothing is told.
        testsupport::Key(Qt::Key_Backspace);
        b.refused->clear();
        testsupport::Type(QStringLiteral("5"));
        EXPECT_EQ(b.Text(), QStringLiteral("12345678901235"));
        EXPECT_EQ(b.refused->count(), 0);
    }
}

TEST(TypingLimitTest, APasteByKeyOrByTheBoxsMenuGoesInCutToTheRoomLeft)
{
    const QString pasted = QStringLiteral("Great Western");
    for (const Kind& kind : kKinds) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (byMenu ? ", by the menu" : ", by Ctrl+V"));
            LimitedBox b(kind.severalLines, 10);
            b.Set(QStringLiteral("GWR "));
            QGuiApplication::clipboard()->setText(pasted);
            ASSERT_TRUE(b.Focused());
            if (byMenu) {
                // The box's own menu, opened with the right button.
                QWidget* target = b.line ? static_cast<QWidget*>(b.line) : b.lines->viewport();
                testsupport::Click(target, QPoint(), Qt::RightButton);
                QMenu* menu = nullptr;
                ASSERT_TRUE(testsupport::WaitUntil(
                    [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                    testsupport::kPatience));
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().startsWith(QLatin1String("&Paste")))
                        paste = action;
                ASSERT_TRUE(paste);
                ASSERT_TRUE(paste->isEnabled());
                testsupport::Click(menu, menu->actionGeometry(paste).center());
                // The menu gone, its window has the keyboard again.
                ASSERT_TRUE(testsupport::ActivateWindow(b.box));
            } else {
                testsupport::Key(Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(b.Text(), QStringLiteral("GWR Great "));
            EXPECT_TRUE(b.Told());
            // Over a selection, the room is what stays besides it; a paste
            // that fits goes in whole, untold.
            b.refused->clear();
            testsupport::Key(Qt::Key_A, Qt::ControlModifier);
            testsupport::Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(b.Text(), QStringLiteral("Great West"));
            QGuiApplication::clipboard()->setText(QStringLiteral("LMS"));
            testsupport::Key(Qt::Key_A, Qt::ControlModifier);
            testsupport::Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(b.Text(), QStringLiteral("LMS"));
            EXPECT_EQ(b.refused->count(), 1);
        }
    }
}

// A drop of text dragged from another program, as the window system hands
// it to the box's window.
void DropText(QWidget* target, const QString& text)
{
    QWindow* window = target->window()->windowHandle();
    const QPointF at = window->mapFromGlobal(target->mapToGlobal(target->rect().center())).toPointF();
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QApplication::processEvents();
}

// Text an input method commits, handed to what has the keyboard, as the
// platform's input context hands it.
void Compose(const QString& committed)
{
    QInputMethodEvent composed;
    composed.setCommitString(committed);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composed);
    QApplication::processEvents();
}

TEST(TypingLimitTest, ADropAndComposedTextGoInCutToTheRoomLeft)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        {
            LimitedBox b(kind.severalLines, 8);
            b.Set(QStringLiteral("4472"));
            ASSERT_TRUE(b.Focused());
            DropText(b.line ? static_cast<QWidget*>(b.line) : b.lines->viewport(), QStringLiteral(" Flying Scotsman"));
            EXPECT_EQ(TypingLimit::Of(b.box)->Length(), 8) << b.Text().toStdString();
            EXPECT_TRUE(b.Text().contains(QStringLiteral("4472"))) << b.Text().toStdString();
            EXPECT_TRUE(b.Told());
        }
        {
            LimitedBox b(kind.severalLines, 8);
            b.Set(QStringLiteral("4472"));
            ASSERT_TRUE(b.Focused());
            Compose(QStringLiteral("äöüßé"));
            EXPECT_EQ(b.Text(), QStringLiteral("4472äöüß"));
            EXPECT_TRUE(b.Told());
        }
    }
}

TEST(TypingLimitTest, ALineBreakCountsAsItsBoxSays)
{
    struct Case {
        LineBreaks breaks;
        QString kept;
    };
    // "ab", a break, "cd" into a box of five.
    const Case cases[] = {{LineBreaks::One, QStringLiteral("ab\ncd")}, {LineBreaks::Two, QStringLiteral("ab\nc")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breaks == LineBreaks::One ? "one" : "two");
        LimitedBox b(true, 5, c.breaks);
        ASSERT_TRUE(b.Focused());
        testsupport::Type(QStringLiteral("ab"));
        testsupport::Key(Qt::Key_Return);
        testsupport::Type(QStringLiteral("cd"));
        EXPECT_EQ(b.Text(), c.kept);
        EXPECT_EQ(b.Told(), c.breaks == LineBreaks::Two);
        // A pasted carriage return and line feed is one break.
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\nyzw"));
        testsupport::Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.Text(), c.breaks == LineBreaks::One ? QStringLiteral("x\nyzw") : QStringLiteral("x\nyz"));
    }
}

// A several-line box that keeps Tab (an address, notes) types it as a
// character of its own, held by the limit; one that passes Tab on moves the
// keyboard on and takes nothing.
TEST(TypingLimitTest, TabTypedIntoASeveralLineBoxCountsAgainstItsLimit)
{
    {
        LimitedBox b(true, 6);
        b.lines->setTabChangesFocus(false);
        ASSERT_TRUE(b.Focused());
        testsupport::Type(QStringLiteral("Crewe"));
        testsupport::Key(Qt::Key_Tab);
        EXPECT_EQ(b.Text(), QStringLiteral("Crewe\t"));
        EXPECT_EQ(b.refused->count(), 0);
        testsupport::Key(Qt::Key_Tab);
        EXPECT_EQ(b.Text(), QStringLiteral("Crewe\t"));
        EXPECT_TRUE(b.Told());
        EXPECT_EQ(QApplication::focusWidget(), b.lines);
    }
    {
        LimitedBox b(true, 5);
        auto* next = new QLineEdit(&b.dialog);
        b.dialog.layout()->addWidget(next);
        b.lines->setTabChangesFocus(true);
        ASSERT_TRUE(b.Focused());
        testsupport::Type(QStringLiteral("Crewe"));
        testsupport::Key(Qt::Key_Tab);
        EXPECT_EQ(b.Text(), QStringLiteral("Crewe"));
        EXPECT_EQ(b.refused->count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST(TypingLimitTest, AReadOnlyBoxShowsWhatTheProgramSetsWhole)
{
    // A path box: the program fills it from the file chooser.
    LimitedBox b(false, 255);
    b.line->setReadOnly(true);
    const QString path = QStringLiteral("/home/collector/") + QString(300, QLatin1Char('p'));
    b.Set(path);
    EXPECT_EQ(b.Text(), path);
}

}  // namespace
