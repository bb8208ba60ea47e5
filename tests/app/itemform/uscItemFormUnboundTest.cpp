// The item form with nothing bound, and the date boxes of the item form and
// the new-item dialog reading the same texts the same way.
#include "ItemFormFixture.h"

#include "itemform/frmNewItem.h"
#include "platform/core/DateReader.h"
#include "platform/ui/ModalRunner.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using testsupport::Child;

using namespace platform::html;
using testsupport::ItemFormFixture;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

class uscItemFormUnboundTest : public ItemFormFixture {
protected:
    // Every frame of the browser, depth first.
    static void EachFrame(Frame& frame, const std::function<void(Frame&)>& visit)
    {
        visit(frame);
        for (const auto& child : frame.Frames())
            EachFrame(*child, visit);
    }
    // Clicks, types into, chooses and leaves every input of every page.
    int TouchEveryInput()
    {
        int touched = 0;
        EachFrame(form->ItemWB().Top(), [&](Frame& frame) {
            if (!frame.Doc())
                return;
            for (const ElementPtr& element : frame.Doc()->All()) {
                const QString tag = element->TagName();
                if (tag != QLatin1String("INPUT") && tag != QLatin1String("SELECT") && tag != QLatin1String("TEXTAREA"))
                    continue;
                ++touched;
                user::Click(element);
                if (tag == QLatin1String("SELECT")) {
                    user::Choose(element, 0);
                } else {
                    user::Type(element, QStringLiteral("1/1/05"));
                    user::KeyUp(element);
                }
                user::Blur(frame.Doc());
            }
        });
        return touched;
    }
};

TEST_F(uscItemFormUnboundTest, ClickingEveryInputWithNoItemBoundDoesNothing)
{
    // Before the pages were ever loaded, and with no collection at all.
    Session::Current().NoCollectionMark = true;
    EXPECT_EQ(TouchEveryInput(), 0);
    form->mobjHTML_onclick();
    form->mobjHTML_onkeypress();
    form->mobjHTMLSelect_onclick();
    form->mobjHTMLInput_onblur();
    form->mobjHTML_MainApply();

    // Pages loaded for an open collection, but no item (the first item of the
    // collection could not be loaded).
    Session::Current().NoCollectionMark = false;
    OpenCollection();
    ScriptedPrompter prompts;  // no box may come
    ScriptedModalRunner windows;  // nor any window
    EXPECT_GT(TouchEveryInput(), 20);
    for (const char* id : {"f_statuslive", "f_statusarchive"}) {
        ElementPtr radio = El(QString::fromLatin1(id));
        ASSERT_TRUE(radio) << id;
        user::Click(radio);
    }
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(form->ApplyEnabled());
    EXPECT_EQ(form->BoundItem(), nullptr);
    EXPECT_EQ(windows.Shown(), 0);
}

// The links of a page with no item bound, in a collection that counts an item
// (its load failed): the commands that act on the bound item open nothing.
TEST_F(uscItemFormUnboundTest, ClickingEveryLinkWithNoItemBoundOpensNothingForTheItem)
{
    NewItem();
    OpenCollection();
    modGeneral::SetItemCount(1);
    ASSERT_EQ(form->BoundItem(), nullptr);
    const auto savedHistory = modWindows::ValuationHistory;
    const auto savedCosts = modWindows::CostSchedule;
    const auto savedMedia = modWindows::Media;
    const auto savedSearch = modWindows::Search;
    const auto savedCaptions = modWindows::Captions;
    QStringList reached;
    modWindows::ValuationHistory = [&](std::shared_ptr<CItem> item) {
        reached << (item ? QStringLiteral("history") : QStringLiteral("history of no item"));
    };
    modWindows::CostSchedule = [&](qint32, const QString&) { reached << QStringLiteral("costs"); };
    modWindows::Media = [&](qint16, std::shared_ptr<CItem>) { reached << QStringLiteral("media"); };
    modWindows::Search = [&] { reached << QStringLiteral("search"); };
    modWindows::Captions = [&] {
        reached << QStringLiteral("captions");
        return false;
    };
    ScriptedPrompter prompts;  // no box may come
    ScriptedModalRunner windows;  // nor any window
    QStringList hrefs;
    EachFrame(form->ItemWB().Top(), [&](Frame& frame) {
        if (!frame.Doc())
            return;
        for (const ElementPtr& a : frame.Doc()->ElementsByTagName(QStringLiteral("A"))) {
            hrefs << a->Attribute(QStringLiteral("href"));
            user::Click(a);
        }
    });
    modWindows::ValuationHistory = savedHistory;
    modWindows::CostSchedule = savedCosts;
    modWindows::Media = savedMedia;
    modWindows::Search = savedSearch;
    modWindows::Captions = savedCaptions;
    modGeneral::SetItemCount(0);
    EXPECT_TRUE(hrefs.filter(QStringLiteral("#val")).size() > 0) << hrefs.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(reached.contains(QStringLiteral("history of no item")));
    EXPECT_FALSE(reached.contains(QStringLiteral("history")));
    EXPECT_FALSE(reached.contains(QStringLiteral("costs")));
    EXPECT_EQ(windows.Shown(), 0);
    EXPECT_EQ(form->BoundItem(), nullptr);
}

// The same texts typed into the item form's date and the new-item dialog's
// date give the same stored date, or are refused by both.
TEST_F(uscItemFormUnboundTest, DateReaderTextsAgreeInTheItemFormAndTheNewItemDialog)
{
    const char* texts[] = {"1/1/05",     "12/31/30", "01.01.05", "31.12.99", "12/05/1998",
                           "1998-05-12", "2/30/05",  "13/13/13", "1/1/5",    "soon"};
    const qint32 id = NewItem();
    OpenCollection();
    ShowItem(id);
    for (const char* locale : {"C", "en_US", "en_GB", "de_DE"}) {
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(locale) + " '" + text + "'");
            const QDate expected = platform::DateReader::Read(QString::fromLatin1(text));
            const QString stored = expected.isValid() ? expected.toString(QStringLiteral("yyyyMMdd")) : QString();

            // The item form: a date it reads is written into the item; one it
            // refuses leaves the item as it was.
            current->SetOriginalDate(QStringLiteral(" "));
            user::Retype(El(QStringLiteral("f_originaldate")), QString::fromLatin1(text));
            user::Blur(Detail());
            EXPECT_EQ(current->OriginalDate().trimmed(), stored);

            // The new-item dialog of a spotting group stores the same date.
            frmNewItem dialog;
            dialog.SetInventoryFunction(2);
            ScriptedPrompter prompts;
            if (!expected.isValid())
                prompts.ExpectPrefix(QStringLiteral("Warning"),
                                     QStringLiteral("Please enter a valid date for the new item"));
            ScriptedModalRunner windows;
            windows.Expect(QStringLiteral("frmNewItem"), [&](QDialog& d) {
                auto& newItem = static_cast<frmNewItem&>(d);
                Child<QLineEdit>(newItem, "txtTitle")->setText(QString::fromLatin1(text));
                Child<QPushButton>(newItem, "cmdOK")->click();
                if (newItem.isVisible())
                    Child<QPushButton>(newItem, "cmdClose")->click();
            });
            platform::ui::RunModal(dialog);
            EXPECT_EQ(dialog.NewItem() ? dialog.NewItem()->OriginalDate().trimmed() : QString(), stored);
        }
        QLocale::setDefault(previous);
    }
}

}  // namespace
