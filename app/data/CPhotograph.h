#pragma once

#include "data/ChildRecordSupport.h"
#include "platform/photo/PhotoReader.h"

#include <QImage>
#include <QSize>
#include <QString>

struct PhotographState {
    qint32 ID = 0;
    qint32 PennetID = 0;
    QString Title = QString(50, QLatin1Char(' '));
    QString Notes = QString(255, QLatin1Char(' '));
    QString PhotoDescription = QString(255, QLatin1Char(' '));
    QString Path = QString(255, QLatin1Char(' '));
    bool DefaultPhoto = false;
};

// One row of Photographs: a picture file of an item. The texts are held at
// their column widths, filled with blanks, and read back trimmed.
class CPhotograph : public FixedWidthRecord<PhotographState> {
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 50;
    static constexpr int kTextWidth = 255;

    // Writable also outside an edit.
    bool DefaultPhoto() const { return m_state.DefaultPhoto; }
    void SetDefaultPhoto(bool v) { WriteAnyTime(m_state.DefaultPhoto, v); }

    // The picture of the file at Path, upright as its camera held it and
    // decoded at `size` (an empty size: its own size, no larger than the
    // program can hold); the stand-by picture of the program folder when the
    // file or its folder is missing; a null image for an empty or unreadable
    // file, with what is wrong in `problem`. Raises only when the stand-by
    // picture cannot be loaded.
    QImage LoadCustomPicture(QSize size = QSize(), platform::photo::Problem* problem = nullptr) const;

    QString PhotoDescription() const { return m_state.PhotoDescription.trimmed(); }
    void SetPhotoDescription(const QString& v)
    {
        WriteFixed(m_state.PhotoDescription, v, LengthLimit::AsDescription(kTextWidth));
    }

    void SetPath(const QString& v) { WriteFixed(m_state.Path, v, LengthLimit::AsSource(kTextWidth)); }
    void SetNotes(const QString& v) { WriteFixed(m_state.Notes, v, LengthLimit::AsSource(kTextWidth)); }
    void SetTitle(const QString& v) { WriteFixed(m_state.Title, v, LengthLimit::AsSource(kTitleWidth)); }
    void SetPennetID(qint32 v) { Write(m_state.PennetID, v); }
    void SetID(qint32 v) { Write(m_state.ID, v); }

    QString Path() const { return m_state.Path.trimmed(); }
    QString Notes() const { return m_state.Notes.trimmed(); }
    QString Title() const { return m_state.Title.trimmed(); }
    qint32 PennetID() const { return m_state.PennetID; }
    qint32 ID() const { return m_state.ID; }

    // Takes the requested ID and whatever of the row can be read; an ID with
    // no row leaves the other fields as they were.
    void Load(qint32 PhotoID);

    // The stand-by picture, relative to the program folder.
    static QString StandByPicturePath();

protected:
    void SaveRecord() override;
    void DeleteObject() override;
};
