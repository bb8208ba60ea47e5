#include "shell/modItemList.h"

#include "collections/uscHTMLScroller.h"
#include "data/CCaptionSet.h"
#include "data/modDatabase.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modGlobals.h"
#include "shell/modMenus.h"

#include <QComboBox>

namespace modGeneral {

void FillOrderByList()
{
    frmMain* main = frmMain::Instance();
    if (!main)
        return;
    QComboBox* combo = main->ActiveBar1->Combo(QStringLiteral("cmbOrderBy"));
    if (!combo)
        return;
    modGlobals::OrderListReadyMark = false;
    combo->clear();
    combo->addItem(QStringLiteral("(order of entry)"));
    auto* cn = modDatabase::SharedConnection();
    platform::db::Recordset rs = cn->Query(
        QStringLiteral("SELECT Caption FROM Captions WHERE CollectionID = ? ORDER BY Caption"),
        {static_cast<qlonglong>(modGlobals::CurrentCollectionID)});
    for (; !rs.Eof(); rs.MoveNext())
        combo->addItem(rs.Field(0).toString());
    modGlobals::OrderListReadyMark = true;
}

void SetMainMode()
{
    frmMain* main = frmMain::Instance();
    if (!main)
        return;
    auto* cn = modDatabase::SharedConnection();
    platform::db::Recordset rs = cn->Query(
        QStringLiteral("SELECT ID, Title FROM Items WHERE CollectionID = ? ORDER BY Title %1").arg(modGlobals::SortDirection),
        {static_cast<qlonglong>(modGlobals::CurrentCollectionID)});
    uscHTMLScroller* scroller = main->uscHTMLScroller1;
    scroller->ClearHTML();
    int count = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++count)
        scroller->AddItem(rs.Field(0).toInt(), rs.Field(1).toString(), QString(), QString());
    SetItemCount(count);
    modGlobals::ItemsOrganisedMark = true;
    main->ShowOnly(main->picDetails);
    scroller->setVisible(true);
    EnableMenus();
    scroller->FinishHTML(true);
}

}  // namespace modGeneral
