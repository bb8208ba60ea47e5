// The controls' conventions, on windows made here the way the program makes
// its own: Enter presses only a named default button (or the focused button),
// Tab leaves multi-line boxes, a list's Click comes with keyboard moves and
// never with the program's own, a closed dialog's owner has the keyboard, a
// window shown again opens with the focus where it first did, and a drop-down
// that takes no typing leaves Tab, Escape and Enter to its dialog.
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog of a box and three buttons, as the program's dialogs are laid out.
struct BoxDialog {
    BoxDialog()
    {
        dialog.setObjectName(QStringLiteral("frmBox"));
        auto* layout = new QVBoxLayout(&dialog);
        box = new QLineEdit(&dialog);
        box->setObjectName(QStringLiteral("txtModel"));
        layout->addWidget(box);
        for (const char* name : {"cmdClear", "cmdOK", "cmdClose"}) {
            auto* b = new QPushButton(QLatin1String(name), &dialog);
            b->setObjectName(QLatin1String(name));
            QObject::connect(b, &QPushButton::clicked, [this, b] { pressed << b->objectName(); });
            layout->addWidget(b);
            buttons << b;
        }
    }
    QDialog dialog;
    QLineEdit* box = nullptr;
    QList<QPushButton*> buttons;
    QStringList pressed;
};

TEST(ConventionsTest, EnterPressesOnlyTheNamedDefaultButton)
{
    struct Case {
        const char* what;
        int defaultButton;  // -1: the window names none
        int focus;  // -1: the text box
        QStringList pressed;
    };
    const Case cases[] = {
        {"no default, in the box", -1, -1, {}},
        {"OK the default, in the box", 1, -1, {QStringLiteral("cmdOK")}},
        {"no default, on Close", -1, 2, {QStringLiteral("cmdClose")}},
        {"OK the default, on Clear", 1, 0, {QStringLiteral("cmdClear")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxDialog d;
        if (c.defaultButton >= 0)
            platform::ui::SetDefaultButton(d.buttons[c.defaultButton]);
        d.dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dialog, testsupport::kPatience));
        ASSERT_TRUE(testsupport::Focus(c.focus < 0 ? static_cast<QWidget*>(d.box) : d.buttons[c.focus]));
        testsupport::Type(QStringLiteral("Mall"));
        testsupport::Key(Qt::Key_Return);
        EXPECT_EQ(d.pressed, c.pressed);
        EXPECT_EQ(d.box->text(), c.focus < 0 ? QStringLiteral("Mall") : QString());
    }
}

TEST(ConventionsTest, TabLeavesEveryMultiLineBox)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* plain = new QPlainTextEdit(&dialog);
    plain->setObjectName(QStringLiteral("txtNotes"));
    auto* rich = new QTextEdit(&dialog);
    rich->setObjectName(QStringLiteral("txtDetails"));
    auto* after = new QLineEdit(&dialog);
    after->setObjectName(QStringLiteral("txtAfter"));
    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(rich), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kPatience));

    ASSERT_TRUE(testsupport::Focus(plain));
    testsupport::Type(QStringLiteral("Grease"));
    testsupport::Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rich);
    testsupport::Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    testsupport::Key(Qt::Key_Backtab);
    testsupport::Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), plain);
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("Grease"));
    EXPECT_EQ(rich->toPlainText(), QString());
}

// A list of four rows and what its Click reported.
struct ClickedList {
    ClickedList()
    {
        list.setObjectName(QStringLiteral("lstTypes"));
        list.setHeaderLabels({QStringLiteral("Type")});
        list.setRootIsDecorated(false);
        Fill();
        platform::ui::OnClick(&list, &list, [this](QTreeWidgetItem* row) {
            clicks << row->text(0);
            if (refillOnClick)  // as a handler that refills its list does
                Fill();
        });
        list.resize(300, 200);
        list.show();
    }
    void Fill()
    {
        list.clear();
        for (const char* text : {"(not specified)", "Insurance", "Market value", "Probate"})
            new QTreeWidgetItem(&list, {QLatin1String(text)});
        list.setCurrentItem(list.topLevelItem(0));
    }
    QPoint RowMiddle(int row) const { return list.visualItemRect(list.topLevelItem(row)).center(); }

    QTreeWidget list;
    QStringList clicks;
    bool refillOnClick = false;
};

TEST(ConventionsTest, AListsClickComesForMouseAndKeysButNotForTheProgram)
{
    ClickedList l;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.list, testsupport::kPatience));
    l.list.setCurrentItem(l.list.topLevelItem(3));
    EXPECT_EQ(l.clicks, QStringList()) << "a row the program chose is no click";

    testsupport::Click(l.list.viewport(), l.RowMiddle(0));
    EXPECT_EQ(l.clicks, QStringList{QStringLiteral("(not specified)")});
    testsupport::Key(Qt::Key_Down);
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(l.clicks, (QStringList{"(not specified)", "Insurance", "Market value"}));
    testsupport::Key(Qt::Key_End);
    testsupport::Key(Qt::Key_Home);
    testsupport::Type(QStringLiteral("P"));
    EXPECT_EQ(l.clicks,
              (QStringList{"(not specified)", "Insurance", "Market value", "Probate", "(not specified)", "Probate"}));
    // Keys that do not move the row raise nothing.
    l.clicks.clear();
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Return, Qt::Key_Space})
        testsupport::Key(key);
    EXPECT_EQ(l.clicks, QStringList());
}

TEST(ConventionsTest, ARefillInsideTheClickIsNoFurtherClick)
{
    ClickedList l;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.list, testsupport::kPatience));
    l.refillOnClick = true;
    testsupport::Click(l.list.viewport(), l.RowMiddle(1));
    testsupport::Key(Qt::Key_Down);
    // Each handler put the current row back on the first; neither move was a pick.
    EXPECT_EQ(l.clicks, (QStringList{"Insurance", "Insurance"}));
    // What the key set going has run: a move by the program afterwards is no pick.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    l.list.setCurrentItem(l.list.topLevelItem(2));
    EXPECT_EQ(l.clicks.size(), 2);
}

TEST(ConventionsTest, AGridsHeaderPicksNoCell)
{
    QTableWidget grid(3, 2);
    grid.setObjectName(QStringLiteral("grdAddress"));
    grid.setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(r).arg(c)));
    QList<QPoint> picked;
    platform::ui::OnClick(&grid, &grid, [&](int row, int column) { picked << QPoint(column, row); });
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid, testsupport::kPatience));
    testsupport::Click(grid.viewport(), grid.visualItemRect(grid.item(1, 1)).center());
    EXPECT_EQ(picked, QList<QPoint>{QPoint(1, 1)});
    // The header moves the grid's current cell to its first row, which is no pick.
    QHeaderView* header = grid.horizontalHeader();
    testsupport::Click(header->viewport(), QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(picked.size(), 1);
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(picked.size(), 2);
}

TEST(ConventionsTest, AClosedDialogsOwnerHasTheKeyboardAgain)
{
    QDialog owner;
    owner.setObjectName(QStringLiteral("frmLayoutItems"));
    auto* box = new QLineEdit(&owner);
    owner.show();
    ASSERT_TRUE(testsupport::Focus(box));
    QDialog child(&owner);
    child.setObjectName(QStringLiteral("frmAddInventory"));
    QTimer::singleShot(0, &child, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&child, testsupport::kPatience));
        child.accept();
    });
    platform::ui::RunModal(child);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return QApplication::focusWidget() == box; }, testsupport::kPatience));
}

// A box the program keeps and shows again for each new entry, as the
// look-up editor's new-item box: each showing opens with the focus on the
// text box, wherever the last showing left it; a focus the program puts
// somewhere before showing it stays there.
TEST(ConventionsTest, AWindowShownAgainOpensWithTheFocusWhereItFirstDid)
{
    // The window the box is opened from, which has the keyboard between two showings.
    QWidget owner;
    owner.setObjectName(QStringLiteral("frmMain"));
    owner.show();
    BoxDialog d;
    platform::ui::SetDefaultButton(d.buttons[1]);
    QObject::connect(d.buttons[1], &QPushButton::clicked, &d.dialog, &QDialog::accept);
    QObject::connect(d.buttons[2], &QPushButton::clicked, &d.dialog, &QDialog::reject);
    const auto show = [&] {
        EXPECT_TRUE(testsupport::ActivateWindow(&owner));
        d.dialog.show();
        EXPECT_TRUE(testsupport::ActivateWindow(&d.dialog));
        return QApplication::focusWidget();
    };
    ASSERT_EQ(show(), d.box);
    for (const char* leftOn : {"cmdOK", "cmdClose", "cmdClear"}) {
        SCOPED_TRACE(leftOn);
        // Tab on to the button, and the window closed from there.
        QPushButton* button = d.dialog.findChild<QPushButton*>(QLatin1String(leftOn));
        while (QApplication::focusWidget() != button && QApplication::focusWidget())
            testsupport::Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        d.dialog.hide();
        EXPECT_EQ(show(), d.box);
        testsupport::Type(QStringLiteral("LMS"));
        EXPECT_EQ(d.box->text(), QStringLiteral("LMS"));
        d.box->clear();
    }
    // Put on Clear by the program while the window was hidden: it opens there.
    d.dialog.hide();
    d.buttons[0]->setFocus();
    EXPECT_EQ(show(), d.buttons[0]);
}

// A drop-down that takes no typing, as the captions' collection box (arrows
// step) and the custom report's order box (nothing steps): typing and the
// editing keys change nothing; Tab moves on, Escape and Enter are the
// dialog's, in an editable box too.
TEST(ConventionsTest, ADropDownThatTakesNoTypingLeavesTheDialogItsKeys)
{
    using platform::ui::NoTypingSteps;
    struct Case {
        const char* what;
        NoTypingSteps steps;
        bool editable;
    };
    const Case cases[] = {{"arrows step", NoTypingSteps::ByArrows, false},
                          {"arrows step, editable", NoTypingSteps::ByArrows, true},
                          {"nothing steps", NoTypingSteps::Never, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto make = [&](BoxDialog& d) {
            auto* box = new QComboBox(&d.dialog);
            box->setObjectName(QStringLiteral("cmbCollections"));
            box->setEditable(c.editable);
            box->addItems({QStringLiteral("Goods wagons"), QStringLiteral("Locomotives"), QStringLiteral("Signals")});
            box->setCurrentIndex(0);
            d.dialog.layout()->addWidget(box);
            platform::ui::TakesNoTyping(box, c.steps);
            d.dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d.dialog));
            EXPECT_TRUE(testsupport::Focus(box));
            return box;
        };
        {
            BoxDialog d;
            QComboBox* box = make(d);
            for (Qt::Key key : {Qt::Key_S, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete})
                testsupport::Key(key);
            testsupport::Type(QStringLiteral("Signals"));
            EXPECT_EQ(box->currentText(), QStringLiteral("Goods wagons"));
            testsupport::Key(Qt::Key_Down);
            EXPECT_EQ(box->currentIndex(), c.steps == NoTypingSteps::ByArrows ? 1 : 0);
            // The box is the dialog's last control: Tab goes round to its first.
            testsupport::Key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), d.box);
            EXPECT_TRUE(testsupport::Focus(box));
            testsupport::Key(Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), d.buttons[2]);
            EXPECT_TRUE(testsupport::Focus(box));
            testsupport::Key(Qt::Key_Escape);
            EXPECT_FALSE(d.dialog.isVisible()) << "Escape did not close the dialog";
            EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
        }
        {
            BoxDialog d;
            platform::ui::SetDefaultButton(d.buttons[1]);
            make(d);
            testsupport::Key(Qt::Key_Return);
            EXPECT_EQ(d.pressed, QStringList{QStringLiteral("cmdOK")});
        }
    }
}

}  // namespace
