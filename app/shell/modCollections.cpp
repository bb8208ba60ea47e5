#include "shell/modCollections.h"

#include "data/CCaptionSet.h"
#include "data/CCollections.h"
#include "platform/core/ComError.h"
#include "itemform/uscItemForm.h"
#include "shell/frmMain.h"
#include "shell/modErrorHandling.h"
#include "shell/modGlobals.h"

namespace modGeneral {

void GetCollections()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("GetCollections"));
    try {
        modGlobals::CollectionList = std::make_shared<CCollections>();
        modGlobals::CollectionList->LoadAll(static_cast<qint16>(modGlobals::CurrentCollectionType));
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("GetCollections"), e.Description());
    }
}

void LoadCaptionSet()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("LoadCaptionSet"));
    try {
        modGlobals::CaptionSet = std::make_shared<CCaptionSet>();
        modGlobals::CaptionSet->LoadForCollection(static_cast<qint32>(modGlobals::CurrentCollectionID));
        if (frmMain* main = frmMain::Instance())
            main->uscItemForm1->PopulateCaptionSet();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("LoadCaptionSet"), e.Description());
    }
}

QString TitleSuffix(int collectionType)
{
    switch (collectionType) {
    case 1: return QStringLiteral(" - Layouts");
    case 2: return QStringLiteral(" - Spotting");
    default: return QStringLiteral(" - Inventories");
    }
}

}  // namespace modGeneral
