// The main program as it ships, its own main() compiled in beside this file:
// once the main window is up, a collection of RAILKEEP_DRIVE_ITEMS items is
// added through the program's records, each with the photograph
// RAILKEEP_DRIVE_PHOTO as its default one, and Inventory and the
// collection's card are chosen. Once the item list has had every
// thumbnail made (or told why not), the standard output says "opened" and
// the main window is closed, so that the program ends by its own road: a run
// that dies on the way says nothing.
#include "collections/modCaptionSource.h"
#include "collections/uscCollections.h"
#include "data/CCollection.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CollectionType.h"
#include "shell/frmMain.h"
#include "support/WhenTheMainWindowShows.h"

#include "platform/photo/ThumbnailCache.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <exception>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

qint32 AddCollection(int items, const QString& photo)
{
    // As the collection window adds one: the record, the default settings and captions.
    CCollection added;
    added.BeginEdit();
    added.SetCollectionName(QStringLiteral("Layout"));
    added.SetCollectionType(static_cast<qint16>(CollectionType::ModelInventory));
    added.ApplyEdit();
    const qint32 collection = added.ID();
    modCaptionSource::CopySettingsRow(collection);
    modCaptionSource::CopyCaptions(0, collection);
    for (int i = 1; i <= items; ++i) {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(collection);
        item.SetTitle(QStringLiteral("Locomotive %1").arg(i));
        item.ApplyEdit();
        CPhotograph picture;
        picture.BeginEdit();
        picture.SetPennetID(item.ID());
        picture.SetPath(photo);
        picture.SetTitle(QStringLiteral("Side view"));
        picture.SetDefaultPhoto(true);
        picture.ApplyEdit();
    }
    return collection;
}

void Drive()
{
    testsupport::WhenTheMainWindowShows([](frmMain* main) {
        try {
            const int items = qEnvironmentVariableIntValue("RAILKEEP_DRIVE_ITEMS");
            const qint32 collection = AddCollection(items, qEnvironmentVariable("RAILKEEP_DRIVE_PHOTO"));
            auto& thumbnails = platform::photo::ThumbnailCache::Instance();
            const int before = thumbnails.MadeCount();
            // As the collector does: Inventory, then the collection's card.
            main->findChild<QToolButton*>(QStringLiteral("cmdButton%1").arg(int(frmMain::Inventory)))->click();
            main->findChild<uscCollections*>(QStringLiteral("uscCollections1"))->ChooseCollection(collection);
            // The list's page asks for the thumbnails as it is drawn.
            auto* wait = new QTimer(main);
            QObject::connect(wait, &QTimer::timeout, main, [wait, main, &thumbnails, before] {
                if (thumbnails.MadeCount() <= before)
                    return;
                wait->stop();
                thumbnails.WaitForDone();
                Say(QStringLiteral("opened"));
                main->close();
            });
            wait->start(50);
        } catch (const std::exception& e) {
            Say(QStringLiteral("failed: ") + QString::fromLocal8Bit(e.what()));
            main->close();
        }
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
