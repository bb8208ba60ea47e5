/*
 * Builds a form without the main window and plays the shell's part towards it through the session,
 * the database and the form's signals. SetUp makes two collections and makes the first one
 * current; a test then usually adds look-ups and items, calls OpenCollection and after it
 * ShowItem. The form and the test share the item in current, so edits made in the page can be
 * checked on the object. The counters changed and saved record how often the form has signalled.
 */
#pragma once

// An item form on a collection of its own: captions copied from the model
// inventory defaults, look-up rows (and one of another collection), and the
// shell's current-item wiring (Changed enables Apply).
#include "app/shell/ShellFixture.h"
#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "session/Session.h"

#include <memory>

namespace testsupport {

class ItemFormFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Session::Current().ScreenClass = 1024;
        Session::Current().CurrentCollectionType = 4;
        Session::Current().NoItemsMark = false;
        collection = NewCollection(QStringLiteral("Locomotives"), 4);
        other = NewCollection(QStringLiteral("Carriages"), 4);
        Session::Current().CurrentCollectionID = collection;
        Session::Current().NoCollectionMark = false;
        // Made after the session is filled. The connections follow construction, so signals sent
        // from the constructor are not counted.
        form = std::make_unique<uscItemForm>();
        QObject::connect(form.get(), &uscItemForm::Changed, [this] {
            ++changed;
            form->EnableApply(true);
        });
        QObject::connect(form.get(), &uscItemForm::Saved, [this] { ++saved; });
    }
    void TearDown() override
    {
        // The form goes before the item it was given, and both go before the base fixture is taken
        // down.
        form.reset();
        current.reset();
        ShellFixture::TearDown();
    }

    qint64 Insert(const QString& table, const QList<QPair<QString, QVariant>>& values)
    {
        auto row = Db().NewRow(table);
        for (const auto& v : values)
            row.Set(v.first, v.second);
        return row.Update();
    }
    // The captions come from collection 4 whatever type is passed, and the colours from the System
    // row of collection 0, with no subtitle field. Both copies need the new ID, so the collection
    // is inserted first.
    qint64 NewCollection(const QString& name, int type)
    {
        const qint64 id =
            Insert(QStringLiteral("Collections"),
                   {{"CollectionName", name}, {"DateAdded", QStringLiteral("20260101")}, {"CollectionType", type}});
        Db().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) "
                                    "SELECT FieldName, Caption, ? FROM Captions WHERE CollectionID = 4"),
                     {id});
        Db().Execute(
            QStringLiteral(
                "INSERT INTO [System] (CollectionID, Scheme, PageColor, SectionColor, SectionApplyColor, "
                "ScrollerColor, FormColor, S_BackColor, S_ItemBackColor, S_TextColor, S_BorderColor, SubTitleField) "
                "SELECT ?, Scheme, PageColor, SectionColor, SectionApplyColor, ScrollerColor, FormColor, "
                "S_BackColor, S_ItemBackColor, S_TextColor, S_BorderColor, NULL FROM [System] WHERE CollectionID = 0"),
            {id});
        return id;
    }
    qint64 Lookup(const QString& table, const QString& text, qint64 inCollection = 0)
    {
        // A look-up table's text column bears the table's own name, except in Artists, where it is
        // Name. An inCollection of 0 stands for the fixture's collection; pass other for a row the
        // form's collection does not own.
        const QString column = table == QLatin1String("Artists") ? QStringLiteral("Name") : table;
        return Insert(table, {{column, text}, {"CollectionID", inCollection ? inCollection : collection}});
    }
    // A stored item of the collection; `fill` sets its fields in the edit.
    qint32 NewItem(const std::function<void(CItem&)>& fill = nullptr)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(collection));
        item.SetTitle(QStringLiteral("Flying Scotsman"));
        // Runs after the default title and collection are set, so fill can replace them, and
        // before ApplyEdit, after which the ID is read.
        if (fill)
            fill(item);
        item.ApplyEdit();
        return item.ID();
    }

    // What the shell does when a collection card is chosen.
    void OpenCollection()
    {
        form->Initialise();
        // The caption set is put into the session and loaded before PopulateCaptionSet, which gets
        // no set passed. Caption() reads the same set, so it needs this call first.
        Session::Current().CaptionSet = std::make_shared<CCaptionSet>();
        Session::Current().CaptionSet->LoadForCollection(static_cast<qint32>(collection));
        form->PopulateCaptionSet();
        form->PopulateData();
    }
    // What the shell does when an item block is clicked.
    void ShowItem(qint32 id)
    {
        // Each call makes a fresh item, loaded before its edit begins and handed over with that
        // edit still open.
        current = std::make_shared<CItem>();
        current->Load(id, true, true);
        current->BeginEdit();
        form->Use(current);
    }

    platform::html::DocumentPtr Detail() { return form->ItemWB().DocumentAt(QStringLiteral("1.1")); }
    platform::html::ElementPtr El(const QString& id) { return Detail()->ElementById(id); }
    QString Caption(const QString& field) { return Session::Current().CaptionSet->Caption(field); }

    qint64 collection = 0;
    qint64 other = 0;
    std::unique_ptr<uscItemForm> form;
    std::shared_ptr<CItem> current;
    int changed = 0;
    int saved = 0;
};

}  // namespace testsupport
