// The captions dialog: collections of every type, the rows hidden by the
// current type, renames stored at once, and the refusal of a caption that
// another field of the collection already has.
#include "CollectionsTestSupport.h"

#include "collections/frmCaptions.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::Child;

using testsupport::ScriptedPrompter;

namespace {

// Title and prompt that every scripted rename in these tests expects of the input box.
const QString kTitle = QStringLiteral("New Caption");
const QString kPrompt = QStringLiteral("Please enter a new caption (max 50 characters)");

// Two collections of different types, with the type 4 one open. Tests call Open themselves, so
// they can change the session before the dialog is built.
class frmCaptionsTest : public testsupport::CollectionsFixture {
protected:
    void SetUp() override
    {
        CollectionsFixture::SetUp();
        alpha = AddCollection(QStringLiteral("Alpha"), 4);
        AddCaption(alpha, QStringLiteral("Title"), QStringLiteral("Title"));
        AddCaption(alpha, QStringLiteral("Category"), QStringLiteral("Category"));
        // The one caption here that differs from its field name, which lets a test tell the stored
        // caption from the field's own label.
        AddCaption(alpha, QStringLiteral("AlarmCode"), QStringLiteral("Code"));
        beta = AddCollection(QStringLiteral("Beta"), 2);
        AddCaption(beta, QStringLiteral("Title"), QStringLiteral("Occasion"));
        Session::Current().CurrentCollectionID = alpha;
        Session::Current().CurrentCollectionType = 4;
    }
    // Texts of one column in the order shown. Column 0 holds the field name, column 1 its spaced
    // form and column 3 the caption.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int i = 0; i < Child<QTreeWidget>(*dialog, "lstCaptions")->topLevelItemCount(); ++i)
            texts << Child<QTreeWidget>(*dialog, "lstCaptions")->topLevelItem(i)->text(column);
        return texts;
    }
    // Opening again replaces the earlier dialog, so widgets fetched from that one must not be used
    // afterwards.
    void Open()
    {
        dialog = std::make_unique<frmCaptions>();
        dialog->show();
    }
    // Finds the row by field name, so the field must be one that the current type shows. A failed
    // ASSERT_GE leaves this helper, not the calling test.
    void Select(const QString& field)
    {
        const int row = Column(0).indexOf(field);
        ASSERT_GE(row, 0) << field.toStdString();
        Child<QTreeWidget>(*dialog, "lstCaptions")
            ->setCurrentItem(Child<QTreeWidget>(*dialog, "lstCaptions")->topLevelItem(row));
    }
    // Reads the database instead of the list, so a rename that reached just the screen is noticed.
    QString Stored(qint32 collection, const QString& field)
    {
        return Db()
            .Scalar(QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = ? AND FieldName = ?"),
                    {collection, field})
            .toString();
    }

    qint32 alpha = 0;
    qint32 beta = 0;
    std::unique_ptr<frmCaptions> dialog;
};

TEST_F(frmCaptionsTest, ListsEveryCollectionAndStartsAtTheOpenOne)
{
    Open();
    QStringList names;
    for (int i = 0; i < Child<QComboBox>(*dialog, "cmbCollections")->count(); ++i)
        names << Child<QComboBox>(*dialog, "cmbCollections")->itemText(i);
    // SetUp doesn't add Layouts, yet the box offers it too.
    EXPECT_EQ(names, (QStringList{"Alpha", "Beta", "Layouts"}));
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbCollections")->currentText(), QStringLiteral("Alpha"));
    // Sorted by field name, not in the order SetUp added the rows.
    EXPECT_EQ(Column(0), (QStringList{"AlarmCode", "Category", "Title"}));
    EXPECT_EQ(Column(1), (QStringList{"Alarm Code", "Category", "Title"}));
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstCaptions")->topLevelItem(0)->data(0, Qt::UserRole).toString().left(1),
              QStringLiteral("C"));

    // Typing does nothing in the collection box; the arrow keys move it.
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    // A combo box normally jumps to the entry starting with the typed letter, here Layouts, so
    // staying on Alpha shows that the key was ignored.
    testsupport::Key(Qt::Key_L);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbCollections")->currentText(), QStringLiteral("Alpha"));
    testsupport::Focus(Child<QComboBox>(*dialog, "cmbCollections"));
    testsupport::Key(Qt::Key_Down);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbCollections")->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(dialog->ChosenCollection(), beta);
}

TEST_F(frmCaptionsTest, HiddenRowsFollowTheCurrentTypeNotTheChosenCollection)
{
    // Alpha, itself of type 4, remains the chosen collection, yet AlarmCode disappears because the
    // session now says 2. With 4 the same collection lists it.
    Session::Current().CurrentCollectionType = 2;
    Open();
    EXPECT_EQ(Column(0), (QStringList{"Category", "Title"}));
}

TEST_F(frmCaptionsTest, RenamesAreStoredTrimmedAndMarkTheOpenCollection)
{
    Open();
    Select(QStringLiteral("Title"));
    {
        // The block limits the prompter to this one rename; it has to exist before the click that
        // brings up the input box.
        ScriptedPrompter prompts;
        prompts.ExpectInput(kTitle, kPrompt, QStringLiteral("  Name of loco  "));
        Child<QPushButton>(*dialog, "cmdEdit")->click();
    }
    EXPECT_EQ(Stored(alpha, QStringLiteral("Title")), QStringLiteral("Name of loco"));
    // Title sorts last, so the last caption is the renamed one.
    EXPECT_EQ(Column(3).last(), QStringLiteral("Name of loco"));
    EXPECT_TRUE(dialog->CaptionChanged());

    // Another collection's caption changes the database but not the open collection.
    Open();
    Child<QComboBox>(*dialog, "cmbCollections")->setCurrentIndex(1);
    Select(QStringLiteral("Title"));
    {
        ScriptedPrompter prompts;
        prompts.ExpectInput(kTitle, kPrompt, QStringLiteral("Outing"));
        Child<QPushButton>(*dialog, "cmdEdit")->click();
    }
    EXPECT_EQ(Stored(beta, QStringLiteral("Title")), QStringLiteral("Outing"));
    EXPECT_FALSE(dialog->CaptionChanged());
    Child<QPushButton>(*dialog, "cmdClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmCaptionsTest, ACaptionOfAnotherFieldOrALetterCaseChangeOfItsOwnIsRefused)
{
    Open();
    // Every case leaves the stored caption as it was, so all of them can run in one dialog without
    // affecting each other. What differs is whether the warning appears.
    const struct {
        const char* field;
        const char* answer;
        bool refused;
        const char* stored;
    } cases[] = {
        {"Title", "category", true, "Title"},  // another field has it, in other letter case
        {"Category", "CATEGORY", true, "Category"},  // the row itself, letter case only
        {"Category", " Category ", false, "Category"},  // the same caption in blanks: no search
        {"AlarmCode", "<<CANCELLED>>", false, "Code"},  // the input box cancelled
        {"AlarmCode", "   ", false, "Code"},  // blanks only
    };
    for (const auto& c : cases) {
        Select(QLatin1String(c.field));
        // A new prompter for each case keeps one case's expected prompts from counting in the
        // next.
        ScriptedPrompter prompts;
        prompts.ExpectInput(kTitle, kPrompt, QLatin1String(c.answer));
        // The warning is scripted after the input box, in the order the two appear.
        if (c.refused)
            prompts.Expect(QStringLiteral("Warning"),
                           QStringLiteral("Caption name already exists. Caption not updated."));
        testsupport::Click(Child<QPushButton>(*dialog, "cmdEdit"));
        // Fails when an expected prompt didn't come, such as a missing warning for a refused
        // caption.
        EXPECT_TRUE(prompts.AllShown()) << c.answer;
        EXPECT_EQ(Stored(alpha, QLatin1String(c.field)), QLatin1String(c.stored)) << c.answer;
        // The list must agree with the database, so a refused answer may not linger on screen.
        EXPECT_EQ(Column(3).at(Column(0).indexOf(QLatin1String(c.field))), QLatin1String(c.stored)) << c.answer;
    }
}

}  // namespace
