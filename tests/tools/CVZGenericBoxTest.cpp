/*
 * Runs the modal message and input boxes for real and checks how they look, which keys they take
 * and what they return. A handler is queued with ScriptedModalRunner first and the box is called
 * afterwards, because the call returns only when the dialog has closed; the handler inspects the
 * dialog and presses its buttons in the meantime. Both boxes appear under the dialog name
 * frmGenericBox, and handlers are used in the order they were queued. One test takes its answers
 * from a ScriptedPrompter instead.
 */
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"

#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedModalRunner;

namespace {

// Gives null when the dialog has no child of that name. The callers use the result unchecked, so
// the four buttons have to exist in the dialog even when a button set hides some of them.
QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(QLatin1String(name)); }
QLineEdit* Input(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("txtInput")); }

QString VisibleButtonsLeftToRight(QDialog& d)
{
    QList<QPushButton*> shown;
    for (const char* name : {"cmdYes", "cmdNo", "cmdOK", "cmdCancel"})
        if (Button(d, name)->isVisible())
            shown.append(Button(d, name));
    // Sorted by position, so the result tells the order on the screen and not the order in which
    // the buttons were created or looked up.
    std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList names;
    for (QPushButton* b : shown)
        names.append(b->objectName());
    return names.join(QLatin1Char(','));
}

void PressKey(QDialog& d, Qt::Key key)
{
    // The dialog is made the active window first, so that the key reaches this box and its focused
    // widget.
    testsupport::ActivateWindow(&d);
    testsupport::Key(key);
}

// One set of buttons and what the box must make of it. The default button and the focused one are
// separate fields because they can differ, and the answer to Enter follows the focus. The first
// two are object names such as cmdNo, while the answer is the text the box returns, such as No.
struct BoxCase {
    bool yes, no, ok, cancel;
    const char* defaultButton;
    const char* focus;
    const char* enterAnswer;
    const char* order;  // visible buttons from left to right
};

class CVZGenericBoxTest : public ::testing::TestWithParam<BoxCase> { };

TEST_P(CVZGenericBoxTest, DefaultFocusEnterAndEscape)
{
    const BoxCase c = GetParam();
    ScriptedModalRunner runner;
    // The handler borrows c by reference; that holds because the box is called, and the handler
    // run, before this test returns.
    runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
        EXPECT_EQ(VisibleButtonsLeftToRight(d).toStdString(), c.order);
        QString defaults;
        // Strings together the names of all default buttons: two defaults would give cmdYescmdNo,
        // none an empty text, and neither matches a case. So this also checks that there is
        // exactly one.
        for (const char* name : {"cmdYes", "cmdNo", "cmdOK", "cmdCancel"})
            if (Button(d, name)->isDefault())
                defaults += QLatin1String(name);
        EXPECT_EQ(defaults.toStdString(), c.defaultButton);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focus);
        // Escape does nothing; the box stays open until a button is pressed.
        PressKey(d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        PressKey(d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    const QString answer = CVZGenericBox::Instance().GenericBox(QStringLiteral("Title"), QStringLiteral("Message"),
                                                                QStringLiteral("D8E9E7"), c.yes, c.no, c.ok, c.cancel);
    EXPECT_EQ(answer.toStdString(), c.enterAnswer);
}

// The default in these rows: with Yes and No but no Cancel it is No; with Cancel added it moves to
// Yes. Where No is not offered it is OK if shown, otherwise Yes. The order on screen stays Yes,
// No, OK, Cancel, whichever of them are left out.
INSTANTIATE_TEST_SUITE_P(
    ButtonSets, CVZGenericBoxTest,
    ::testing::Values(BoxCase{false, false, true, false, "cmdOK", "cmdOK", "OK", "cmdOK"},
                      BoxCase{false, false, true, true, "cmdOK", "cmdOK", "OK", "cmdOK,cmdCancel"},
                      BoxCase{true, true, false, false, "cmdNo", "cmdNo", "No", "cmdYes,cmdNo"},
                      BoxCase{true, true, false, true, "cmdYes", "cmdYes", "Yes", "cmdYes,cmdNo,cmdCancel"},
                      BoxCase{true, false, false, false, "cmdYes", "cmdYes", "Yes", "cmdYes"},
                      BoxCase{true, false, false, true, "cmdYes", "cmdYes", "Yes", "cmdYes,cmdCancel"},
                      // OK is the default but Yes has the focus, and Enter presses the focused button.
                      BoxCase{true, false, true, false, "cmdOK", "cmdYes", "Yes", "cmdYes,cmdOK"},
                      BoxCase{true, true, true, false, "cmdNo", "cmdNo", "No", "cmdYes,cmdNo,cmdOK"},
                      BoxCase{true, true, true, true, "cmdYes", "cmdYes", "Yes", "cmdYes,cmdNo,cmdOK,cmdCancel"}));

TEST(CVZGenericBoxWindowTest, ButtonsAreCentredAndClickedButtonIsReturned)
{
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [](QDialog& d) {
        QPushButton* yes = Button(d, "cmdYes");
        QPushButton* cancel = Button(d, "cmdCancel");
        // Three buttons of 1215 stepping 1260 end at the window's centre plus half of 3720.
        const double right = std::nearbyint(6345 - (6345 - 3720) / 2.0);
        // 6345 - 2625 / 2 is 5032.5, which nearbyint takes to the even 5032. Widget positions are
        // in pixels, and the factor 15 turns them into twips; the tolerance of 15 is therefore one
        // pixel.
        EXPECT_NEAR((cancel->x() + cancel->width()) * 15, right, 15);
        // Two steps to the left of Cancel and one button width further: 5032 - 2520 - 1215 = 1297
        // for the left edge of Yes.
        EXPECT_NEAR(yes->x() * 15, right - 2 * 1260 - 1215, 15);
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Delete it?"));
        // The message belongs to the label; the frame around it carries no heading of its own.
        EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QString());
        testsupport::Click(cancel);
    });
    // Yes is the default for this set of buttons, so getting Cancel back shows that the clicked
    // button decides.
    EXPECT_EQ(CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), QStringLiteral("Delete it?"),
                                                   QStringLiteral("D8E9E7"), true, true, false, true),
              QStringLiteral("Cancel"));
}

TEST(CVZGenericBoxWindowTest, ColourTextPaintsWindowLabelAndFrameInBgrOrder)
{
    // The text D8E9E7 is read as blue D8, green E9, red E7, while QColor takes red first; hence
    // the reversed order here.
    const QColor expected(0xE7, 0xE9, 0xD8);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
        auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* frame = d.findChild<QGroupBox*>(QStringLiteral("Frame1"));
        // The label and the frame are checked as well as the dialog: if only the window were
        // coloured, they could stand out as patches in another colour.
        for (QWidget* w : std::initializer_list<QWidget*>{&d, label, frame})
            EXPECT_EQ(w->palette().color(QPalette::Window), expected) << w->objectName().toStdString();
        // As drawn: a pixel inside the label, away from its text.
        const QImage shot = d.grab().toImage();
        // Three pixels in from the label's lower right corner. The picture is of the whole dialog,
        // so the point has to be translated from the label's coordinates.
        const QPoint inLabel = label->mapTo(&d, QPoint(label->width() - 3, label->height() - 3));
        EXPECT_EQ(QColor(shot.pixel(inLabel)), expected);
        testsupport::Click(Button(d, "cmdOK"));
    });
    CVZGenericBox::Instance().GenericBox(QStringLiteral("Note"), QStringLiteral("Saved."), QStringLiteral("D8E9E7"),
                                         false, false, true, false);
}

// A message longer than the label holds is read whole: the box grows to it,
// with the buttons below the text, and stays at the centre of the screen; a
// message that fits leaves the box as designed.
TEST(CVZGenericBoxWindowTest, ALongMessageIsShownWholeInABoxThatGrowsToIt)
{
    const QString cause =
        QStringLiteral("The catalogue key in '/home/collector/.local/share/Railkeep/Railkeep.conf' (the setting "
                       "Password of the section [Database]) does not open the catalogue in this archive: the "
                       "archive was made by a Railkeep whose catalogue has another key, or it holds no Railkeep "
                       "catalogue. Nothing has been changed.");
    // The first message fits and must leave the height at 2700 twips; the second, with its line
    // breaks and the long cause, must push the height beyond that. The width stays 6345 in both
    // cases.
    const struct {
        QString text;
        bool grows;
    } cases[] = {
        {QStringLiteral("Restore completed successfully."), false},
        {QStringLiteral("Invalid Backup file.\r\n\r\nfile is encrypted or is not a database\r\n\r\n") + cause, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
            auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"));
            auto* frame = d.findChild<QGroupBox*>(QStringLiteral("Frame1"));
            QPushButton* ok = Button(d, "cmdOK");
            // heightForWidth is the height the wrapped text needs at the label's present width; a
            // lower label would cut off the last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the message is cut";
            // A widget's geometry is given in its parent's coordinates, so this comparison relies
            // on the label being a direct child of the frame.
            EXPECT_TRUE(frame->contentsRect().contains(label->geometry()));
            // The button and the frame are compared with each other and then with the dialog's
            // height, which relies on both being placed directly in the dialog.
            EXPECT_GE(ok->y(), frame->geometry().bottom());
            EXPECT_LE(ok->geometry().bottom(), d.height());
            EXPECT_EQ(d.height() > platform::ToPixels(2700), c.grows) << d.height();
            EXPECT_EQ(d.width(), platform::ToPixels(6345));
            // The available area leaves out panels and docks. The allowance of 2 in the summed
            // distance covers one pixel of rounding in each direction.
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            EXPECT_LE((d.frameGeometry().center() - centre).manhattanLength(), 2);
            testsupport::Click(ok);
        });
        EXPECT_EQ(CVZGenericBox::Instance().GenericBox(QStringLiteral("Restore Utility"), c.text,
                                                       QStringLiteral("D8E9E7"), false, false, true, false),
                  QStringLiteral("OK"));
        EXPECT_EQ(runner.Shown(), 1);
    }
}

TEST(CVZGenericBoxWindowTest, ColourThatIsNotHexIsRefusedBeforeAnyWindow)
{
    ScriptedModalRunner runner;  // expects no window at all
    // A letter past F, a word, and a valid colour behind a blank: the last one shows that the text
    // is not trimmed before it is read.
    for (const QString& colour : {QStringLiteral("D8E9EG"), QStringLiteral("red"), QStringLiteral(" D8E9E7")}) {
        try {
            CVZGenericBox::Instance().GenericBox(QStringLiteral("T"), QStringLiteral("M"), colour, false, false, true,
                                                 false);
            ADD_FAILURE() << "no error for " << colour.toStdString();
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), 13);
        }
        // The input box takes its colour under the same rule, so a bad one must stop it as well.
        EXPECT_THROW(CVZInputBox::Instance().VZInputBox(QStringLiteral("T"), QStringLiteral("M"), QString(), colour),
                     platform::ComError);
    }
    EXPECT_EQ(runner.Shown(), 0);
}

TEST(CVZGenericBoxWindowTest, ScriptedPrompterAnswersColouredBoxes)
{
    testsupport::ScriptedPrompter prompter;
    // The expectation names title, message and colour. WithButtons adds which buttons must be on
    // offer: Yes and No, as the flags true, true, false, false in the call below ask for.
    prompter
        .ExpectColoured(QStringLiteral("Warning"), QStringLiteral("Sure?"), QStringLiteral("D8E9E7"),
                        QStringLiteral("No"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    prompter.ExpectInput(QStringLiteral("New Caption"), QStringLiteral("Name?"), QStringLiteral("Tender"));
    EXPECT_EQ(CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), QStringLiteral("Sure?"),
                                                   QStringLiteral("D8E9E7"), true, true, false, false),
              QStringLiteral("No"));
    EXPECT_EQ(CVZInputBox::Instance().VZInputBox(QStringLiteral("New Caption"), QStringLiteral("Name?"), QString(),
                                                 QStringLiteral("D8E9E7")),
              QStringLiteral("Tender"));
}

TEST(CVZInputBoxTest, OkReturnsTheTextAndCancelReturnsCancelled)
{
    ScriptedModalRunner runner;
    // Builds the handler for one button. Both runs type the same text, so the difference between
    // the two results comes from the button alone. The name is captured as a pointer to a string
    // literal, which stays valid after typeThen returns.
    const auto typeThen = [](const char* button) {
        return [button](QDialog& d) {
            QLineEdit* input = Input(d);
            // The input has the focus as soon as the box opens, so the typing below needs no click
            // first.
            EXPECT_TRUE(input->hasFocus());
            testsupport::Type(QStringLiteral("it's Steam"));  // the apostrophe is dropped
            // Checked while the box is still open: the apostrophe is already gone from the input,
            // not just from the returned text.
            EXPECT_EQ(input->text(), QStringLiteral("its Steam"));
            testsupport::Click(Button(d, button));
        };
    };
    runner.Expect(QStringLiteral("frmGenericBox"), typeThen("cmdOK"));
    runner.Expect(QStringLiteral("frmGenericBox"), typeThen("cmdCancel"));
    CVZInputBox& box = CVZInputBox::Instance();
    EXPECT_EQ(box.VZInputBox(QStringLiteral("T"), QStringLiteral("M"), QString(), QStringLiteral("D8E9E7")),
              QStringLiteral("its Steam"));
    // Cancel drops what was typed and returns this fixed marker, which the caller has to compare
    // against.
    EXPECT_EQ(box.VZInputBox(QStringLiteral("T"), QStringLiteral("M"), QString(), QStringLiteral("D8E9E7")),
              QStringLiteral("<<CANCELLED>>"));
}

TEST(CVZInputBoxTest, EnterConfirmsOnlyInTheSecondForm)
{
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [](QDialog& d) {
        // The default is offered selected as a whole, its outer blanks included, so typing would
        // replace it.
        EXPECT_EQ(Input(d)->selectedText(), QStringLiteral(" Diesel "));
        testsupport::Focus(Input(d));
        testsupport::Key(Qt::Key_Return);  // presses nothing in the first form
        EXPECT_TRUE(d.isVisible());
        // Enter left the first form open, so a click has to end it; otherwise the call would keep
        // waiting.
        testsupport::Click(Button(d, "cmdOK"));
    });
    runner.Expect(QStringLiteral("frmGenericBox"), [](QDialog& d) {
        testsupport::Focus(Input(d));
        // No click follows here: in the second form Enter alone has to close the box and confirm
        // the text.
        testsupport::Key(Qt::Key_Return);
    });
    CVZInputBox& box = CVZInputBox::Instance();
    EXPECT_EQ(
        box.VZInputBox(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral(" Diesel "), QStringLiteral("D8E9E7")),
        QStringLiteral(" Diesel "));
    // The blanks around the word come back untouched in both forms; nothing is trimmed from a
    // default that holds more than blanks.
    EXPECT_EQ(
        box.VZInputBox2(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral(" Diesel "), QStringLiteral("D8E9E7")),
        QStringLiteral(" Diesel "));
}

TEST(CVZInputBoxTest, BlankDefaultPasswordAndLengthLimit)
{
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [](QDialog& d) {
        QLineEdit* input = Input(d);
        EXPECT_EQ(input->text(), QString());  // a default of blanks only is not shown
        EXPECT_EQ(input->echoMode(), QLineEdit::Password);
        testsupport::Focus(input);
        // Twelve letters against a limit of 10: the k and the l are refused. Password mode hides
        // the letters on screen only; text() still gives them as typed.
        testsupport::Type(QStringLiteral("abcdefghijkl"));
        EXPECT_EQ(input->text(), QStringLiteral("abcdefghij"));
        testsupport::Click(Button(d, "cmdOK"));
    });
    // The last two arguments switch on the hidden input and set the limit of 10 characters.
    EXPECT_EQ(CVZInputBox::Instance().VZInputBox2(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("   "),
                                                  QStringLiteral("D8E9E7"), true, 10),
              QStringLiteral("abcdefghij"));
}

// The limit holds what is typed, never the default the caller puts in: a
// caption longer than the box takes is offered and returned whole.
TEST(CVZInputBoxTest, ADefaultLongerThanTheLimitIsOfferedWhole)
{
    // 55 characters, offered below with a limit of 50. It also has an apostrophe, which is dropped
    // when typed but must survive in a default.
    const QString caption = QStringLiteral("Locomotive builder's works number, as cast on the plate");
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
        EXPECT_EQ(Input(d)->text(), caption);
        testsupport::Focus(Input(d));
        // End takes away the selection of the default. With the text still selected, the s would
        // replace it, and there would be room for it.
        testsupport::Key(Qt::Key_End);
        testsupport::Type(QStringLiteral("s"));  // no room: refused
        EXPECT_EQ(Input(d)->text(), caption);
        testsupport::Click(Button(d, "cmdOK"));
    });
    EXPECT_EQ(CVZInputBox::Instance().VZInputBox(QStringLiteral("New Caption"), QStringLiteral("Name?"), caption,
                                                 QStringLiteral("D8E9E7"), false, 50),
              caption);
}

// Where a label puts ink: every pixel that differs from its own background.
QList<bool> Ink(QWidget* label)
{
    // The last pixel at the lower right serves as the background, so the text must not reach that
    // corner. Keeping only ink or no ink leaves the colours out, which lets a label on a coloured
    // box be compared with one on the standard background. The list runs row by row, so two lists
    // can match only for labels of the same size.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QList<bool> ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink << (image.pixel(x, y) != background);
    return ink;
}

// What the box's message label shows must be what a plain label shows of the
// same text: the tags as characters, nothing bold, nothing italic.
void ExpectShownAsWritten(QLabel* label, const QString& text)
{
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    QLabel plain;
    // Left to itself a QLabel guesses whether its text is markup; the reference label must not
    // guess.
    plain.setTextFormat(Qt::PlainText);
    // Font, wrapping, alignment, indent, margin and size all move the letters, so each is copied;
    // otherwise the pictures would differ although both labels show plain text.
    plain.setFont(label->font());
    plain.setWordWrap(label->wordWrap());
    plain.setAlignment(label->alignment());
    plain.setIndent(label->indent());
    plain.setMargin(label->margin());
    plain.setText(text);
    plain.resize(label->size());
    const QList<bool> shown = Ink(label);
    // Two blank pictures would also be equal, so there has to be some ink before the comparison
    // means anything.
    EXPECT_TRUE(shown.contains(true)) << "nothing shown";
    EXPECT_TRUE(shown == Ink(&plain)) << "shown as markup: " << text.toStdString();
}

// A title bar caption is as wide as the text written out, tags and all.
void ExpectCaptionAsWritten(QDialog& d, const QString& caption)
{
    for (const char* name : {"lblCaption", "lblCaption2"}) {
        auto* label = d.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), caption);
        // Tags read as markup take up no room, so a label sized for the formatted text would be
        // narrower than the written-out caption.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(caption)) << name;
    }
}

// Item titles and collection names are the collector's text: a title that
// looks like markup is shown literally in the save question, the input box
// and their title bars.
TEST(CVZGenericBoxWindowTest, ACollectorsTextThatLooksLikeMarkupIsShownAsWritten)
{
    // The tags stand at the very start of this text in the input box and in the middle of a
    // sentence in the question, so both places are covered.
    const QString title = QStringLiteral("<b>BOLD</b><i>it</i>");
    const QString question = QStringLiteral("Do you want to save changes to item '") + title + QStringLiteral("'?");
    const QString collection = QStringLiteral("Spot <i>test</i>");
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
        ExpectShownAsWritten(d.findChild<QLabel*>(QStringLiteral("Label1")), question);
        ExpectCaptionAsWritten(d, collection);
        testsupport::Click(Button(d, "cmdNo"));
    });
    runner.Expect(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
        ExpectShownAsWritten(d.findChild<QLabel*>(QStringLiteral("Label1")), title);
        ExpectCaptionAsWritten(d, collection);
        testsupport::Click(Button(d, "cmdCancel"));
    });
    EXPECT_EQ(
        CVZGenericBox::Instance().GenericBox(collection, question, QStringLiteral("D8E9E7"), true, true, false, true),
        QStringLiteral("No"));
    EXPECT_EQ(CVZInputBox::Instance().VZInputBox(collection, title, QString(), QStringLiteral("D8E9E7")),
              QStringLiteral("<<CANCELLED>>"));
    EXPECT_EQ(runner.Shown(), 2);
}

}  // namespace
