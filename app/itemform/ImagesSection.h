#pragma once

#include "platform/photo/PhotoReader.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class CPhotographs;

// The item form's images section: one thumbnail link per photograph of the
// item, sized from the photograph's header (upright) and never from a decode.
// The page is served the thumbnails as they are made; a photograph that
// proves damaged while its thumbnail is made is named and the section is
// written again without it.
class ImagesSection : public QObject {
    Q_OBJECT
public:
    using Warn = std::function<void(const QString& path, platform::photo::Problem problem)>;
    using Write = std::function<void(const QString& markup)>;

    explicit ImagesSection(QObject* parent = nullptr) : QObject(parent) { }

    // The size of a thumbnail of a picture of the given natural size: its
    // measuring box (the picture and a two-pixel border each way) brought
    // down to at most 265 pixels high, then to at most 175 wide.
    static QSize Fit(QSize picture);

    // Takes the item's photographs in list order: an entry that is missing
    // is passed over, an empty path ends the walk, and a photograph whose
    // file cannot be read is named through `warn` and left out. Whatever
    // was taken before is dropped, and its thumbnails' answers with it.
    void Take(const CPhotographs& photographs, const Warn& warn);
    // The section's markup: the table of the photographs taken.
    QString Markup() const;
    bool IsEmpty() const { return m_entries.empty(); }

    // Has the thumbnails made at the size shown on a screen of this pixel
    // ratio; `write` gets the section again when one proved damaged.
    void MakeThumbnails(qreal pixelRatio, const Warn& warn, const Write& write);

private:
    struct Entry {
        qint32 id = 0;
        int number = 0;
        QSize shown;
        QString path;
        QString title;
    };
    std::vector<Entry> m_entries;
    int m_generation = 0;
};
