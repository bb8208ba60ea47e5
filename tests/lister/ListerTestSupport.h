#pragma once

#include "lister/CList.h"

#include "platform/db/Connection.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace listertest {

// Receives the log call after a delete, as a host application object would.
class RecordingHost : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void LogEvent(short kind, const QString& text)
    {
        calls << QString::number(kind) + QLatin1Char('|') + text;
    }
    QStringList calls;
};

inline QTreeWidget* List(QDialog& window) { return window.findChild<QTreeWidget*>(QStringLiteral("lstView1")); }

inline QStringList Texts(QDialog& window)
{
    QStringList texts;
    QTreeWidget* list = List(window);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

inline QTreeWidgetItem* Entry(QDialog& window, const QString& text)
{
    const auto found = List(window)->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

inline void Select(QDialog& window, const QString& text)
{
    QTreeWidgetItem* item = Entry(window, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    List(window)->setCurrentItem(item);
    item->setSelected(true);
}

inline void Click(QDialog& window, const char* button)
{
    auto* b = window.findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// The new-item box's step: types the text and presses OK.
inline testsupport::ScriptedModalRunner::Step Type(const QString& text)
{
    return [text](QDialog& box) {
        box.findChild<QLineEdit*>(QStringLiteral("txtNewItem"))->setText(text);
        Click(box, "cmdOK");
    };
}

inline const QString kDuplicate = QStringLiteral("The item you entered already exists, please enter a unique item.");

// The warning box's step: checks its text and presses OK.
inline void AcknowledgeWarning(QDialog& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), kDuplicate);
    Click(box, "cmdOK");
}

// The library keeps one list window per process, loaded by the first member
// that touches it and unloaded when it closes. A test that filled it without
// showing it would hand its rows and colour to the next test: showing and
// closing it through the library's own route unloads it.
inline void UnloadLibraryWindows()
{
    RailkeepLister::CList cleanup;
    cleanup.SetFormColor(QStringLiteral("FFFFFF"));
    testsupport::ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [](QDialog& w) { Click(w, "cmdClose"); });
    cleanup.Show();
}

// A private database with a few Category rows of collection 77 and one of
// collection 78, and a CList set up on it as the main program sets it up.
class ListerTest : public ::testing::Test {
protected:
    static constexpr qint32 kCollection = 77;

    void SetUp() override
    {
        m_folder = std::make_unique<testsupport::TempProgramFolder>();
        m_db = platform::db::OpenDatabaseFile(m_folder->DatabasePath(), testsupport::TempProgramFolder::Password());
        for (const char* value : {"Steam ", "Diesel", "Electric"})
            Insert(QLatin1String(value));
        Insert(QStringLiteral("Other collection"), 78);
    }
    void TearDown() override
    {
        list.reset();
        UnloadLibraryWindows();
        m_db.reset();
        m_folder.reset();
    }

    qint32 Insert(const QString& value, qint32 collection = kCollection)
    {
        auto row = m_db->NewRow(QStringLiteral("Category"));
        row.Set(QStringLiteral("Category"), value);
        row.Set(QStringLiteral("CollectionID"), collection);
        return static_cast<qint32>(row.Update());
    }
    qint32 IdOf(const QString& value)
    {
        return m_db
            ->Scalar(QStringLiteral("SELECT ID FROM Category WHERE Category = ? AND CollectionID = ?"),
                     {value, kCollection})
            .toInt();
    }
    // The stored values of the collection, in value order.
    QStringList Stored()
    {
        QStringList values;
        auto rs = m_db->Query(QStringLiteral("SELECT Category FROM Category WHERE CollectionID = ? ORDER BY Category"),
                              {kCollection});
        for (; !rs.Eof(); rs.MoveNext())
            values << rs.Field(0).toString();
        return values;
    }

    // A CList set up as the main program does, ready for Show.
    RailkeepLister::CList& MakeList()
    {
        list = std::make_unique<RailkeepLister::CList>();
        list->SetFormColor(QStringLiteral("E7E9D8"));
        list->SetupWindow(QStringLiteral("Category"), QStringLiteral("Category"));
        list->SetCollectionID(kCollection);
        list->SetDBInformation(QStringLiteral("Category"), QStringLiteral("ID"), QStringLiteral("Category"));
        list->SetUseSQLConnection(m_db.get());
        list->PopulateExistingItems();
        list->SetNewItemCaption(QStringLiteral("Enter a new Category description:"));
        return *list;
    }

    platform::db::Connection& Db() { return *m_db; }

    std::unique_ptr<RailkeepLister::CList> list;

private:
    std::unique_ptr<testsupport::TempProgramFolder> m_folder;
    std::unique_ptr<platform::db::Connection> m_db;
};

}  // namespace listertest
