#pragma once

// An item of a collection of its own, picture files in the test's folder,
// and the media rows as the database holds them.
#include "app/collections/uscHTMLScrollerFixture.h"
#include "support/PrintQString.h"

#include "data/CItem.h"
#include "platform/sys/Launcher.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <memory>
#include <ostream>

// Texts in failure messages as text.

namespace testsupport {

// Records what would have been opened, and answers which program the desktop
// associates with a file: `programs` by file ending, none for the others.
class AssociatingLauncher : public platform::sys::Launcher {
public:
    AssociatingLauncher() { platform::sys::SetLauncher(this); }
    ~AssociatingLauncher() override { platform::sys::SetLauncher(nullptr); }
    void OpenDocument(const QString& pathOrUrl, platform::sys::OpenAnswer answer = {}) override
    {
        opened << pathOrUrl;
        if (answer)
            answer(openResult);
    }
    bool StartProgram(const QString& program, const QStringList&) override
    {
        started << program;
        return true;
    }
    // Answers at once, as a desktop that has answered.
    void AssociatedProgram(const QString& filePath, platform::sys::ProgramAnswer answer) override
    {
        asked << filePath;
        for (auto it = programs.begin(); it != programs.end(); ++it)
            if (filePath.endsWith(it.key(), Qt::CaseInsensitive)) {
                answer(it.value());
                return;
            }
        answer(QString());
    }
    QMap<QString, QString> programs;
    QStringList asked;
    QStringList opened;
    QStringList started;
    bool openResult = true;
};

class MediaFixture : public ScrollerFixture {
protected:
    void SetUp() override
    {
        ScrollerFixture::SetUp();
        OpenCollection(QStringLiteral("Locos"), 4);
        itemId = AddItem(QStringLiteral("Stephenson's Rocket"));
        item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(itemId), true, true);
        item->BeginEdit();
        Session::Current().MediaChangedMark = false;
    }
    void TearDown() override
    {
        item.reset();
        ScrollerFixture::TearDown();
    }
    QString Colour() { return modGeneral::FormColour(); }
    // A file of the given bytes in the test's folder.
    QString TextFile(const QString& name, const QByteArray& bytes = "not a picture")
    {
        const QString path = folder.File(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // A path of exactly `length` characters naming a real picture file.
    QString LongPicturePath(int length)
    {
        const QString dir = folder.Path();
        const QString name = QStringLiteral("/p.bmp");
        const int room = length - dir.size() - name.size();
        const QString folderPath = dir + QLatin1Char('/') + QString(room - 1, QLatin1Char('d'));
        QDir().mkpath(folderPath);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folderPath + name;
        image.save(path);
        return path;
    }
    // The photographs of the item: "title:default" in title order.
    QStringList StoredPhotographs()
    {
        QStringList rows;
        auto rs = Db().Query(
            QStringLiteral("SELECT Trim(Title), DefaultPhoto FROM Photographs WHERE PennetID = ? ORDER BY Title"),
            {itemId});
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.Field(0).toString() + (rs.Field(1).toInt() != 0 ? QStringLiteral(":default") : QString());
        return rows;
    }
    QVariant Stored(const QString& select) { return Db().Scalar(select, {itemId}); }

    qint64 itemId = 0;
    std::shared_ptr<CItem> item;
};

}  // namespace testsupport
